// The program's entry point: the application object does everything.
#include "shell/Win.h"

#include "shell/MainApp.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    theApp.InitInstance();
    return 0;
}
