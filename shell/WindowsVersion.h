// The version of Windows the program runs on, for the few choices that depend on it.
#pragma once

struct CWindowsVersion {
    unsigned major = 0;
    unsigned minor = 0;
};

CWindowsVersion WindowsVersion();

// Windows XP (NT 5.1) or later.
bool IsWindowsXpOrLater();
