// Which parameter a --param NAME means, given the names the plug-in reports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// In this order: a name equal to `query` (ignoring case and surrounding
// blanks); an index ("4"); the one name that starts with `query` ("mix" for
// "Mix (Wet:Dry)"). Throws a usage Failure for an unknown, ambiguous or
// out-of-range query.
int32_t findParameter(const std::vector<std::string>& names, const std::string& query);
