// The module's embedded resources: bitmaps decoded from their .bmp bytes when
// loaded, icons and system cursors as plain tokens (the layer never draws
// them; the class records only carry them).
#include "platform/winapi/embedded_resources.h"
#include "platform/winapi/layer.h"

#include <cstring>

namespace {

struct ResourceTable {
    const QuarnResourceEntry* entries;
    std::size_t count;
};

// Filled from static initialisers: a function-local table is constructed on
// first use, whatever the order of initialisation across files.
std::vector<ResourceTable>& tables() {
    static std::vector<ResourceTable> all;
    return all;
}

std::uint32_t read32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t read16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

// Decodes an uncompressed 24-bit .bmp file; false for anything else or for a
// file shorter than its header promises.
bool decodeBmp(const unsigned char* data, std::size_t size, quarn::winapi::Pixels& out) {
    constexpr std::size_t kFileHeader = 14;
    constexpr std::size_t kInfoHeader = 40;
    constexpr std::int32_t kMaxSide = 1 << 15;
    if (size < kFileHeader + kInfoHeader || data[0] != 'B' || data[1] != 'M') {
        return false;
    }
    const std::uint32_t pixelOffset = read32(data + 10);
    const std::uint32_t infoSize = read32(data + 14);
    const auto width = static_cast<std::int32_t>(read32(data + 18));
    const auto height = static_cast<std::int32_t>(read32(data + 22));
    const std::uint16_t planes = read16(data + 26);
    const std::uint16_t bitsPerPixel = read16(data + 28);
    const std::uint32_t compression = read32(data + 30);
    if (infoSize < kInfoHeader || planes != 1 || bitsPerPixel != 24 || compression != 0 ||
        width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide || height < -kMaxSide) {
        return false;
    }
    const bool bottomUp = height > 0;
    const int rows = bottomUp ? height : -height;
    // Rows are padded to a multiple of 4 bytes.
    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    if (pixelOffset > size || (size - pixelOffset) / stride < std::size_t(rows)) {
        return false;
    }
    out.resize(width, rows);
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row = data + pixelOffset + stride * (bottomUp ? rows - 1 - y : y);
        std::memcpy(out.at(0, y), row, std::size_t(width) * 3);
    }
    return true;
}

// Tokens for icons and cursors: distinct non-null values that are never
// dereferenced.
template <typename H> H token(std::uintptr_t base, LPCSTR name) {
    return reinterpret_cast<H>(base + reinterpret_cast<std::uintptr_t>(name));
}

} // namespace

void quarnRegisterResources(const QuarnResourceEntry* entries, std::size_t count) {
    std::lock_guard<std::recursive_mutex> lock(quarn::winapi::layer().mutex);
    tables().push_back(ResourceTable{entries, count});
}

const QuarnResourceEntry* quarnFindResource(int kind, int id) {
    std::lock_guard<std::recursive_mutex> lock(quarn::winapi::layer().mutex);
    for (const ResourceTable& table : tables()) {
        for (std::size_t i = 0; i < table.count; ++i) {
            if (table.entries[i].kind == kind && table.entries[i].id == id) {
                return &table.entries[i];
            }
        }
    }
    return nullptr;
}

// Every module of the process shares one table off Windows, so the instance
// does not narrow the search.
HBITMAP LoadBitmapA(HINSTANCE /*instance*/, LPCSTR name) {
    if (name == nullptr || !IS_INTRESOURCE(name)) {
        return nullptr;
    }
    const QuarnResourceEntry* entry = quarnFindResource(
        kQuarnResourceBitmap, static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
    quarn::winapi::Pixels pixels;
    if (entry == nullptr || !decodeBmp(entry->data, entry->size, pixels)) {
        return nullptr;
    }
    return quarn::winapi::newBitmap(std::move(pixels));
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (name == nullptr || !IS_INTRESOURCE(name)) {
        return nullptr;
    }
    if (instance == nullptr) {
        return token<HICON>(0x51A10000u, name); // a system icon
    }
    if (quarnFindResource(kQuarnResourceGroupIcon,
                          static_cast<int>(reinterpret_cast<ULONG_PTR>(name))) == nullptr) {
        return nullptr;
    }
    return token<HICON>(0x51A20000u, name);
}

// Only the system cursors exist (a null instance); the module has none of
// its own.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (instance != nullptr || name == nullptr || !IS_INTRESOURCE(name)) {
        return nullptr;
    }
    return token<HCURSOR>(0x51A30000u, name);
}
