#include "render/Listing.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "render/TextEncoding.h"
#include "render/ValueText.h"

namespace {

// "De11" for Quarn's id, when all four bytes are printable.
std::string idText(int32_t id) {
    char text[32];
    const auto u = static_cast<uint32_t>(id);
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
        static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
    const bool printable = std::all_of(std::begin(bytes), std::end(bytes),
                                       [](unsigned char c) { return std::isprint(c); });
    if (printable) {
        std::snprintf(text, sizeof(text), "0x%08x \"%c%c%c%c\"", u, bytes[0], bytes[1], bytes[2],
                      bytes[3]);
    } else {
        std::snprintf(text, sizeof(text), "0x%08x", u);
    }
    return text;
}

// Display width of a UTF-8 text: its characters, not its bytes.
size_t width(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Some plug-ins pad their texts with blanks.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

void printListing(PluginSession& session, std::ostream& out) {
    PluginInstance& plugin = session.instance();
    const AEffect& record = *plugin.effect();
    out << terminalText(plugin.effectName()) << " by " << terminalText(plugin.vendorString())
        << " (" << session.path() << ")\n";
    out << "id " << idText(record.uniqueID) << ", " << record.numInputs << " inputs, "
        << record.numOutputs << " outputs, "
        << ((record.flags & effFlagsProgramChunks) != 0 ? "state as a chunk" : "no state chunk")
        << "\n\n";

    const std::vector<std::string>& names = session.parameterNames();
    size_t nameWidth = 4;
    for (const std::string& name : names) {
        nameWidth = std::max(nameWidth, width(name));
    }
    out << names.size() << " parameters (index, name, value, text at 44100 Hz):\n";
    for (size_t i = 0; i < names.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        std::string text = trimmed(terminalText(plugin.parameterDisplay(index)));
        const std::string label = trimmed(terminalText(plugin.parameterLabel(index)));
        if (!label.empty()) {
            text += " " + label;
        }
        char value[32];
        std::snprintf(value, sizeof(value), "%.4f",
                      static_cast<double>(plugin.getParameter(index)));
        char indexText[16];
        std::snprintf(indexText, sizeof(indexText), "%4d", index);
        out << indexText << "  " << names[i] << std::string(nameWidth - width(names[i]), ' ')
            << "  " << value << "  " << text << "\n";
    }

    // What each parameter's texts run over: what --param takes in the
    // plug-in's own units besides the normalised 0 to 1.
    out << "\nText ranges (--param NAME=TEXT takes these, besides 0 to 1):\n";
    for (size_t i = 0; i < names.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        char indexText[16];
        std::snprintf(indexText, sizeof(indexText), "%4d", index);
        out << indexText << "  " << names[i] << std::string(nameWidth - width(names[i]), ' ')
            << "  " << textRange(plugin, index) << "\n";
    }

    const int32_t count = plugin.programCount();
    const int32_t current = plugin.program();
    out << "\n" << count << " programs (* current):\n";
    for (int32_t i = 0; i < count; ++i) {
        const std::optional<std::string> name = plugin.programNameIndexed(i);
        char indexText[16];
        std::snprintf(indexText, sizeof(indexText), "%4d", i);
        out << indexText << (i == current ? " * " : "   ")
            << (name ? terminalText(*name) : std::string("(no name)")) << "\n";
    }
}
