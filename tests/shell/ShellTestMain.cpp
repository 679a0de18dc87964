// The shell tests' main: the libraries and the window class that the program sets up at
// start-up, then every test.
#include "shell/Win.h"

#include <gtest/gtest.h>

#include "shell/BoxBase.h"
#include "shell/WindowClass.h"

int main(int argc, char** argv) {
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES | ICC_HOTKEY_CLASS |
                     ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    EnsureRichEditLoaded();
    RegisterProgramWindowClass();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
