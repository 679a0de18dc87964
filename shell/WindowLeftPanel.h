// The navigation panel: a tree of page names (the tools list or the help list) whose selection
// asks the main window to show the page.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "shell/DialogBase.h"

class CWindowLeftPanel : public CDialogBase {
public:
    // A child window of the program's class; it creates its tree and fills it in mode 0.
    bool Create(HWND parent);

    // 0 tools list, "Settings" selected; 1 help list, "About" selected; 2 tools list and the
    // settings page; 3 tools list and the stored-passwords page.
    void FillNavigationTree(int mode);
    // Selects the page's item (which shows the page); nothing when it is not in the list.
    void SelectPage(int pageId);
    // The page id of the selected item; 0 when none is selected.
    int SelectedPage() const;

    HWND tree = nullptr;
    std::unordered_map<int, HTREEITEM> itemMap;
    HWND mainWindow = nullptr;  // receives WM_SHOW_PAGE
    std::int32_t treeMode = -1;

protected:
    bool OnInit() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnNotify(NMHDR* header, LRESULT& result) override;

private:
    void FitTree();
};
