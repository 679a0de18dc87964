// The running Windows version.
#include "shell/Win.h"

#include "shell/WindowsVersion.h"

// GetVersionExA fills the structure only when dwOSVersionInfoSize is set to the structure's size
// first.
CWindowsVersion WindowsVersion() {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    CWindowsVersion version;
    // When the call fails, the version stays 0.0, so IsWindowsXpOrLater returns false.
    if (GetVersionExA(&info)) {
        version.major = info.dwMajorVersion;
        version.minor = info.dwMinorVersion;
    }
    return version;
}

bool IsWindowsXpOrLater() {
    CWindowsVersion v = WindowsVersion();
    // Any major above 5 passes, as does 5.1 or later; 5.0 fails.
    return v.major > 5 || (v.major == 5 && v.minor >= 1);
}
