// Messages of the core in the program's message box.
#include "shell/Win.h"

#include "shell/BoxReporter.h"

#include "shell/MessageBox.h"

void CBoxReporter::ShowMessage(const std::string& caption, const std::string& groupTitle,
                               const std::string& text, int iconId) {
    ShowMessageBox(nullptr, caption, groupTitle, text, iconId);
}
