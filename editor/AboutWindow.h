// The about window: the about image and three lines of text in the slanted
// face, laid over the whole panel as its sibling. A click on the bare panel
// opens it; a complete click on it (press and release inside) closes it. It
// lives on the host's user-interface thread.
#pragma once

#include "platform/winapi/winapi.h"

constexpr int kAboutLineCount = 3;

// The product with its version and build date, the maker's web address, the
// rights notice; only characters the font draws.
extern const char* const kAboutLines[kAboutLineCount];
// Top row of each line: 124 - 50, 124 - 30 and 124 - 10 (the panel's height
// less 50, 30 and 10).
extern const int kAboutLineTops[kAboutLineCount];

// Window procedure of kClassAbout. GWLP_USERDATA holds the pressed flag: 0 at
// creation, 1 after a left-button press inside.
LRESULT CALLBACK aboutWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers kClassAbout for `instance`: no icon, cursor or background brush.
// A failure (the class is already registered) is ignored.
void registerAboutClass(HINSTANCE instance);

// Opens the about window over `panel`: a sibling of the panel in the panel's
// parent, at (0, 0) in the panel's size, raised to the top of the siblings
// and painted at once. Answers the new window, or null if it could not be
// created.
HWND openAboutWindow(HWND panel, HINSTANCE instance);
