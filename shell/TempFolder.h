// The folder of the file jobs' temporary files, and its clean-up at exit.
#pragma once

#include <string>

// The user's application-data folder followed by "\Quillvault"; "" when Windows does not say.
std::string TemporaryFolderPath();

// Deletes the files of folder whose names end in ".tmp" (exactly, in small letters); other
// files and every subfolder stay. Failures are ignored (a file still open stays).
void CleanTemporaryFolder(const std::string& folder);
