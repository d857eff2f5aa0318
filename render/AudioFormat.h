// The output file formats quarn-render writes, chosen by name (--format) or
// by the output file's extension.
#pragma once

#include <string>

struct OutputFormat {
    const char* name;      // as --format spells it
    const char* extension; // the extension that selects it, or null
    int sndfileFormat;     // libsndfile's major format | subtype
};

// Null when no format has this name.
const OutputFormat* findOutputFormat(const std::string& name);

// The format for `path`: the named one when given, otherwise the one its
// extension (any case) selects; wav32f for a name without an extension.
// Throws a usage Failure for an extension no format claims.
const OutputFormat& outputFormatFor(const std::string& path, const std::string& formatName);

// "wav16|wav24|wav32f|flac|aiff", for messages.
std::string outputFormatNames();
