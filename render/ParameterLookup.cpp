#include "render/ParameterLookup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "render/Failure.h"

namespace {

std::string folded(const std::string& text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    std::string out = first < last ? std::string(first, last) : std::string();
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool allDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

// At most this many candidates in an "ambiguous" message; LSP plug-ins have
// hundreds of parameters.
constexpr size_t kShownCandidates = 8;

[[noreturn]] void ambiguous(const std::string& query, const std::vector<std::string>& names,
                            const std::vector<int32_t>& matches) {
    std::string list;
    for (size_t i = 0; i < matches.size() && i < kShownCandidates; ++i) {
        list += (i == 0 ? "" : ", ") + names[matches[i]] + " (" + std::to_string(matches[i]) + ")";
    }
    if (matches.size() > kShownCandidates) {
        list += ", ...";
    }
    throw usageError("parameter \"" + query + "\" is ambiguous: " + list);
}

} // namespace

int32_t findParameter(const std::vector<std::string>& names, const std::string& query) {
    const std::string wanted = folded(query);
    const auto count = static_cast<int32_t>(names.size());
    std::vector<int32_t> exact, prefixed;
    for (int32_t i = 0; i < count; ++i) {
        const std::string name = folded(names[i]);
        if (name == wanted) {
            exact.push_back(i);
        } else if (!wanted.empty() && name.compare(0, wanted.size(), wanted) == 0) {
            prefixed.push_back(i);
        }
    }
    if (exact.size() == 1) {
        return exact.front();
    }
    if (exact.size() > 1) {
        ambiguous(query, names, exact);
    }
    if (allDigits(wanted)) {
        const long index = wanted.size() > 9 ? -1 : std::strtol(wanted.c_str(), nullptr, 10);
        if (index < 0 || index >= count) {
            throw usageError("parameter index " + wanted + " is out of range (the plug-in has " +
                             std::to_string(count) + " parameters)");
        }
        return static_cast<int32_t>(index);
    }
    if (prefixed.size() == 1) {
        return prefixed.front();
    }
    if (prefixed.size() > 1) {
        ambiguous(query, names, prefixed);
    }
    throw usageError("unknown parameter \"" + query + "\" (--list shows the names)");
}
