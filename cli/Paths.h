// Paths for the store commands: the default folder of settings.dat and forms.dat, and full
// paths of the files named on the command line (one implementation per platform:
// Paths_posix.cpp, Paths_win.cpp).
#pragma once

#include <string>

// $XDG_CONFIG_HOME/quillvault, else ~/.config/quillvault; on Windows the program's folder.
// "" when there is none.
std::string DefaultHomeFolder();
// Where DefaultHomeFolder looks, for help texts.
extern const char kDefaultHomeHelp[];

// path made full against the current folder; unchanged when it already is full.
std::string FullPath(const std::string& path);
