// The window class of the main window and its two panels.
#pragma once

#include <string>

// The application title, "Quillvault": caption of the main window and of its notices.
extern std::string theAppTitle;

// The class name: the title with every blank removed.
std::string WindowClassName(const std::string& title);

// Registers the class (window procedure DefDlgProcA, so its windows are driven by a dialog
// procedure); true when it is registered, also when it already was.
bool RegisterProgramWindowClass();
