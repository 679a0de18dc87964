// Registration of the program's window class.
#include "shell/Win.h"

#include "shell/WindowClass.h"

#include "shell/DialogBase.h"

std::string theAppTitle = "Quillvault";

std::string WindowClassName(const std::string& title) {
    std::string name;
    for (char c : title) {
        if (c != ' ') {
            name += c;
        }
    }
    return name;
}

bool RegisterProgramWindowClass() {
    static const std::string className = WindowClassName(theAppTitle);
    WNDCLASSA windowClass = {};
    windowClass.style = 0;
    windowClass.lpfnWndProc = DefDlgProcA;
    windowClass.cbClsExtra = 0;
    // DefDlgProc keeps its data in the window extra bytes: 30 on 32-bit Windows, 48 on 64-bit
    // (the Windows headers of MinGW give 30 for both).
    windowClass.cbWndExtra = sizeof(void*) == 8 ? 48 : DLGWINDOWEXTRA;
    windowClass.hInstance = ProgramInstance();
    windowClass.hIcon = LoadIconA(ProgramInstance(), MAKEINTRESOURCEA(IDI_APPLICATION_ICON));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = className.c_str();
    if (RegisterClassA(&windowClass) != 0) {
        return true;
    }
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
