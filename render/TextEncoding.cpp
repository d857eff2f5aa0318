#include "render/TextEncoding.h"

#include <cstddef>
#include <cstdint>

namespace {

// Windows-1252 bytes 0x80 to 0x9F, the only ones that differ from Latin-1
// (0xA0 to 0xFF are the code points of the same number). Its five unassigned
// bytes become U+FFFD, the replacement character.
const char16_t kCp1252High[] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, // 88-8F
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178, // 98-9F
};
static_assert(sizeof(kCp1252High) / sizeof(kCp1252High[0]) == 0x20, "bytes 0x80 to 0x9F");

// Length of the UTF-8 sequence that starts at `i`, or 0 when there is none.
size_t utf8Sequence(const std::string& text, size_t i) {
    const auto byte = [&text](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return overlong || surrogate || code > 0x10FFFF ? 0 : length;
}

bool validUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8Sequence(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

} // namespace

std::string terminalText(const std::string& pluginText) {
    std::string out;
    if (validUtf8(pluginText)) {
        for (const char c : pluginText) {
            out += isControl(static_cast<unsigned char>(c)) ? '?' : c;
        }
        return out;
    }
    for (const char c : pluginText) {
        const auto byte = static_cast<unsigned char>(c);
        if (isControl(byte)) {
            out += '?';
        } else if (byte >= 0x80 && byte <= 0x9F) {
            appendUtf8(out, kCp1252High[byte - 0x80]);
        } else {
            appendUtf8(out, byte);
        }
    }
    return out;
}
