// Builds without a window system library: the editor test is skipped.
#include "validate/EditorWindow.h"

std::unique_ptr<EditorWindow> EditorWindow::create(std::string& why) {
    why = "no display (quarn-validate was built without X11)";
    return nullptr;
}
