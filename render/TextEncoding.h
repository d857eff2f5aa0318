// Plug-in texts for a UTF-8 terminal. Modules built for Windows write their
// texts in the Windows-1252 code page (Quarn writes its degree sign as the
// single byte 0xB0); others write UTF-8 already.
#pragma once

#include <string>

// A text that is valid UTF-8 stays as it is; any other is read as
// Windows-1252. Control characters (a plug-in could send terminal escape
// sequences) become '?'.
std::string terminalText(const std::string& pluginText);
