// The navigation tree and its four modes.
#include "shell/Win.h"

#include "shell/WindowLeftPanel.h"

#include <iterator>

#include "shell/MainWindow.h"
#include "shell/WindowClass.h"
#include "shell/WindowMessages.h"

namespace {

// One line of the tree: its label and the page id kept as the item's lParam.
struct CTreeEntry {
    const char* label;
    int pageId;
};

// Lines appear in this order; mode 1 shows the help list, and every other mode shows this one.
const CTreeEntry kToolsList[] = {
    {"Settings", PAGE_SETTINGS},
    {"Encryption", PAGE_ENCRYPTION},
    {"Decryption", PAGE_DECRYPTION},
    {"Stored Passwords", PAGE_STORED_PASSWORDS},
    {"Password Generator", PAGE_PASSWORD_GENERATOR},
    {"Import/Export", PAGE_IMPORT_EXPORT},
};

const CTreeEntry kHelpList[] = {
    {"About", PAGE_ABOUT},
    {"Help", PAGE_HELP},
    {"Check for updates", PAGE_CHECK_UPDATES},
};

}  // namespace

bool CWindowLeftPanel::Create(HWND parent) {
    RECT empty = {0, 0, 0, 0};
    // Made with zero size; WM_SIZE fits the tree to whatever size the panel gets later.
    return CreateOfClass(0, WindowClassName(theAppTitle).c_str(), "", WS_CHILD | WS_VISIBLE, empty,
                         parent, 0);
}

bool CWindowLeftPanel::OnInit() {
    // Page requests go to the main window object when it exists, and otherwise to the panel's
    // parent.
    mainWindow = theMainWindow != nullptr ? theMainWindow->Handle() : GetParent(Handle());
    RECT client;
    GetClientRect(Handle(), &client);
    // The tree covers the panel's whole client area.
    tree = CreateWindowExA(
        WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
        WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
        0, 0, client.right, client.bottom, Handle(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_NAVIGATION_TREE)), ProgramInstance(),
        nullptr);
    FillNavigationTree(0);
    return true;
}

void CWindowLeftPanel::FillNavigationTree(int mode) {
    // Deleting the root empties the tree; the selection changes this sends have a null new item,
    // which OnNotify answers with 0.
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    itemMap.clear();
    const bool help = mode == 1;
    const CTreeEntry* begin = help ? kHelpList : kToolsList;
    const CTreeEntry* end = help ? std::end(kHelpList) : std::end(kToolsList);
    for (const CTreeEntry* entry = begin; entry != end; ++entry) {
        TVINSERTSTRUCTA insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(entry->label);
        insert.item.lParam = entry->pageId;
        HTREEITEM item = reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        // Links each page id to its tree item for SelectPage; it is rebuilt on every fill.
        itemMap[entry->pageId] = item;
    }
    auto select = [this](int pageId) {
        // Sets the selection only; modes 2 and 3 also call SelectPage, which scrolls the item into
        // view as well.
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(itemMap[pageId]));
    };
    switch (mode) {
        case 0:
            select(PAGE_SETTINGS);
            break;
        case 1:
            select(PAGE_ABOUT);
            break;
        case 2:
            select(PAGE_SETTINGS);
            SelectPage(PAGE_SETTINGS);
            break;
        case 3:
            select(PAGE_STORED_PASSWORDS);
            SelectPage(PAGE_STORED_PASSWORDS);
            break;
        default:
            break;
    }
    treeMode = mode;
}

// An id that is not in the current list is ignored, such as a help page while the tools list is
// shown.
void CWindowLeftPanel::SelectPage(int pageId) {
    auto found = itemMap.find(pageId);
    if (found == itemMap.end()) {
        return;
    }
    SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(found->second));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(found->second));
}

int CWindowLeftPanel::SelectedPage() const {
    HTREEITEM selected =
        reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (selected == nullptr) {
        return 0;
    }
    TVITEMA item = {};
    item.mask = TVIF_PARAM;
    item.hItem = selected;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<int>(item.lParam);
}

void CWindowLeftPanel::FitTree() {
    RECT client;
    GetClientRect(Handle(), &client);
    MoveWindow(tree, 0, 0, client.right, client.bottom, TRUE);
}

bool CWindowLeftPanel::OnMessage(UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/,
                                 LRESULT& result) {
    switch (message) {
        case WM_ERASEBKGND:
            // The erase is skipped because the tree covers the whole client area.
            result = 0;
            return true;
        case WM_SIZE:
            FitTree();
            // Returns false after the refit, so the message still gets default handling.
            return false;
        case WM_SETFOCUS:
            // The panel itself has nothing to type into: the focus belongs to its tree.
            SetFocus(tree);
            result = 0;
            return true;
        default:
            return false;
    }
}

bool CWindowLeftPanel::OnNotify(NMHDR* header, LRESULT& result) {
    // Only selection-changing notices from the tree are handled here; the rest go on.
    if (header->hwndFrom != tree ||
        (header->code != TVN_SELCHANGINGA && header->code != TVN_SELCHANGINGW)) {
        return false;
    }
    // The A and W forms of NMTREEVIEW differ only in their text pointers.
    const NMTREEVIEWA* change = reinterpret_cast<const NMTREEVIEWA*>(header);
    if (change->itemNew.hItem == nullptr) {
        // The list is being emptied: no page to ask for, and nothing to refuse.
        result = 0;
        return true;
    }
    // The main window's answer becomes the notification's result; a nonzero result from
    // TVN_SELCHANGING stops the selection, so the main window can refuse to switch pages.
    result = SendMessageA(mainWindow, WM_SHOW_PAGE, static_cast<WPARAM>(change->itemNew.lParam), 0);
    return true;
}
