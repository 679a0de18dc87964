// wctl: a small console helper that the GUI tests run under Wine to find the program's windows
// and controls, read their text and state, and act on them, all from outside the program.
//
// Windows are named by a selector: "0x1A2B" (a handle), "class:NAME" (the first top-level window
// of that class, visible ones first) or a title (the top-level window with exactly that title,
// "TITLE|CLASS" or "TITLE|!CLASS" to take or leave windows of one class).
// Controls are named by their dialog control id, searched among all descendants (visible ones
// first). Results go to standard output; the exit code tells the outcome: 0 success, 1 not found
// or condition false, 2 bad usage.
#include <windows.h>
// windows.h first: the other platform headers build on it.
#include <commctrl.h>
#include <msi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every command returns one of these. Run hands the value to main as the exit code, and Serve
// prints it after the separator byte.
const int kOk = 0;
const int kNo = 1;
const int kUsage = 2;

// MN_GETHMENU is not in every SDK header.
const UINT kMnGetHmenu = 0x01E1;

// The buffer starts empty, so a failed GetClassNameA yields "". Class names longer than 255
// characters come back cut.
std::string ClassOf(HWND window) {
    char name[256] = "";
    GetClassNameA(window, name, sizeof(name));
    return name;
}

// The text through WM_GETTEXT, with a timeout so that a hung program cannot hang the tests.
std::string TextOf(HWND window) {
    // If the length query fails or times out, the result is "" and no text is requested.
    // WM_GETTEXT is marshalled across processes by the system, so unlike the control messages
    // below it needs no CRemoteBuffer.
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 3000, &length)) {
        return "";
    }
    // Two spare bytes cover the terminator. The zero fill means a WM_GETTEXT that fails or times
    // out still leaves an empty string, and the text stops at its first NUL. For example, length 5
    // gives a 7-byte buffer.
    std::vector<char> buffer(length + 2, '\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                        SMTO_ABORTIFHUNG, 3000, &copied);
    return std::string(buffer.data());
}

// Line breaks would break the one-record-per-line output.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

// The 0x form matches what FindTopLevel parses back, so any printed handle can be passed as WIN.
// FindTopLevel checks that form only with IsWindow, so child handles printed by children work too.
std::string HandleText(HWND window) {
    char text[32];
    snprintf(text, sizeof(text), "0x%llx",
             static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    return text;
}

// --- finding windows -------------------------------------------------------------------------

struct CTopLevelSearch {
    // An empty class name collects every top-level window.
    std::string className;
    std::vector<HWND> found;
};

// Returning TRUE keeps EnumWindows going, so every top-level window is seen.
BOOL CALLBACK CollectTopLevel(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<CTopLevelSearch*>(data);
    if (search->className.empty() || ClassOf(window) == search->className) {
        search->found.push_back(window);
    }
    return TRUE;
}

std::vector<HWND> TopLevelWindows(const std::string& className = "") {
    CTopLevelSearch search{className, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// This prefers the first visible window in enumeration order, then the first of any. For example,
// hidden A and visible B give B; hidden A and hidden C give A; an empty list gives nullptr.
HWND FirstVisibleOrAny(const std::vector<HWND>& windows) {
    for (HWND window : windows) {
        if (IsWindowVisible(window)) {
            return window;
        }
    }
    return windows.empty() ? nullptr : windows.front();
}

// The rfind(prefix, 0) == 0 tests are prefix tests. A handle that does not parse becomes 0, and
// IsWindow rejects it. The class form needs the exact class name.
HWND FindTopLevel(const std::string& selector) {
    if (selector.rfind("0x", 0) == 0) {
        HWND window = reinterpret_cast<HWND>(
            static_cast<UINT_PTR>(strtoull(selector.c_str() + 2, nullptr, 16)));
        return IsWindow(window) ? window : nullptr;
    }
    if (selector.rfind("class:", 0) == 0) {
        return FirstVisibleOrAny(TopLevelWindows(selector.substr(6)));
    }
    // "TITLE|CLASS" or "TITLE|!CLASS" narrows a title by class: a box may carry the same
    // caption as the main window.
    std::string title = selector;
    std::string className;
    bool excludeClass = false;
    // The last bar splits the selector. A title that itself contains a bar is matched by ending
    // the selector with a bar and no class. "a|b|" gives title "a|b", and the empty class leaves
    // the class unchecked. "TITLE|!" likewise checks no class.
    size_t bar = selector.rfind('|');
    if (bar != std::string::npos) {
        title = selector.substr(0, bar);
        className = selector.substr(bar + 1);
        if (!className.empty() && className[0] == '!') {
            excludeClass = true;
            className.erase(0, 1);
        }
    }
    // FindWindowA would give the first match only; prefer a visible one when titles repeat.
    std::vector<HWND> matches;
    for (HWND window : TopLevelWindows()) {
        // TextOf waits up to 3 seconds on a hung window, so each hung top-level window can slow
        // the search by that much.
        if (TextOf(window) != title) {
            continue;
        }
        // Take mode (excludeClass false) skips windows whose class differs. Leave mode skips
        // windows whose class matches.
        if (!className.empty() && (ClassOf(window) == className) == excludeClass) {
            continue;
        }
        matches.push_back(window);
    }
    return FirstVisibleOrAny(matches);
}

struct CChildSearch {
    std::vector<HWND> found;
};

BOOL CALLBACK CollectChild(HWND window, LPARAM data) {
    reinterpret_cast<CChildSearch*>(data)->found.push_back(window);
    return TRUE;
}

// EnumChildWindows walks every descendant, not only the direct children.
std::vector<HWND> Descendants(HWND parent) {
    CChildSearch search;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Ids are unique only among siblings, so nested dialogs can repeat one. The visible match wins,
// and otherwise the first in enumeration order.
HWND FindControl(HWND parent, int id) {
    std::vector<HWND> matches;
    for (HWND child : Descendants(parent)) {
        if (GetDlgCtrlID(child) == id) {
            matches.push_back(child);
        }
    }
    return FirstVisibleOrAny(matches);
}

// --- memory in the other process, for the control messages that take pointers -------------

class CRemoteBuffer {
public:
    // This opens the window's process for memory access and commits size bytes there. If either
    // step fails, Valid() is false. Pointers from Address() are valid only inside that process;
    // they are passed as LPARAM to controls that fill or read the memory on their own side.
    CRemoteBuffer(HWND window, size_t size) : size_(size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        process_ =
            OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_) {
            address_ =
                VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        }
    }
    // MEM_RELEASE requires size 0 and frees the whole allocation. The handle is closed after the
    // memory, because freeing needs it.
    ~CRemoteBuffer() {
        if (address_) {
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        }
        if (process_) {
            CloseHandle(process_);
        }
    }
    // Copies are barred so that the memory and the process handle are each released once.
    CRemoteBuffer(const CRemoteBuffer&) = delete;
    CRemoteBuffer& operator=(const CRemoteBuffer&) = delete;

    bool Valid() const { return address_ != nullptr; }
    char* Address(size_t offset = 0) const { return static_cast<char*>(address_) + offset; }
    // A range past size_ fails without touching the other process. With size 1024, Write(512,
    // data, 512) is allowed but Write(512, data, 513) is not. Neither method checks Valid(), so
    // callers test it first.
    bool Write(size_t offset, const void* data, size_t length) const {
        return offset + length <= size_ &&
               WriteProcessMemory(process_, Address(offset), data, length, nullptr);
    }
    bool Read(size_t offset, void* data, size_t length) const {
        return offset + length <= size_ &&
               ReadProcessMemory(process_, Address(offset), data, length, nullptr);
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    size_t size_;
};

// --- tree views -----------------------------------------------------------------------------

struct CTreeItem {
    // The handle is kept so TreeItemRect can ask for this item's rectangle later.
    HTREEITEM handle;
    std::string text;
    bool selected;
};

// The remote buffer holds the TVITEMA at offset 0 and the text at 512..1023. The item struct fits
// well within 512 bytes. If the buffer cannot be made, the list is empty.
std::vector<CTreeItem> TreeItems(HWND tree) {
    std::vector<CTreeItem> items;
    const size_t textOffset = 512;
    const size_t textSize = 512;
    CRemoteBuffer remote(tree, textOffset + textSize);
    if (!remote.Valid()) {
        return items;
    }
    // TVGN_CARET gives the selected item; each item is compared with it to set the selected flag.
    auto selected = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    // The program's lists are flat (every item sits at the root), but walk the children too.
    std::vector<HTREEITEM> pending;
    // The walk is depth-first and pre-order. Each item's next sibling is pushed before the walk
    // descends to its first child. Take root A with children A1 and A2, and a sibling B. A pushes
    // B and goes to A1. A1 pushes A2 and has no child, so A2 is popped. A2 has neither, so B is
    // popped. The order is A, A1, A2, B.
    auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    while (item) {
        TVITEMA query = {};
        query.mask = TVIF_TEXT | TVIF_HANDLE;
        query.hItem = item;
        query.pszText = remote.Address(textOffset);
        query.cchTextMax = static_cast<int>(textSize);
        // The local copy is zeroed, and only 511 bytes are read into it, so its last byte stays
        // NUL. An item whose query fails is still listed, with empty text.
        char text[textSize] = "";
        if (remote.Write(0, &query, sizeof(query)) &&
            SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote.Address()))) {
            remote.Read(textOffset, text, textSize - 1);
        }
        items.push_back({item, text, item == selected});
        auto child = reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        auto next = reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
        if (next) {
            pending.push_back(next);
        }
        if (child) {
            item = child;
        } else if (!pending.empty()) {
            item = pending.back();
            pending.pop_back();
        } else {
            item = nullptr;
        }
    }
    return items;
}

// TRUE asks for the rectangle of the item's text only. TVM_GETITEMRECT fails for items that are
// not visible, so such items report false.
bool TreeItemRect(HWND tree, HTREEITEM item, RECT* rect) {
    CRemoteBuffer remote(tree, sizeof(RECT));
    // TVM_GETITEMRECT takes the item handle in the first bytes of the rectangle.
    if (!remote.Valid() || !remote.Write(0, &item, sizeof(item)) ||
        !SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote.Address())) ||
        !remote.Read(0, rect, sizeof(*rect))) {
        return false;
    }
    // The RECT is treated as two POINTs, which converts it from the tree's client coordinates to
    // screen coordinates.
    MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(rect), 2);
    return true;
}

// --- the notification area ------------------------------------------------------------------

// Wine's explorer draws the icons in its tray window and gives each icon a tooltip window of
// its own, owned by the tray window, whose tool rectangle is the icon's place (empty while the
// icon is hidden). Reading those tools lists the icons with their tips and positions.
struct CTrayIcon {
    // The rectangle is in screen coordinates once TrayIcons has mapped it.
    std::string tip;
    RECT rect;
};

// Without the tray window, the list is empty. Each tooltip window owned by the tray gets its own
// remote buffer. The TTTOOLINFOA sits at offset 0 and the text at offset 256, past the struct.
std::vector<CTrayIcon> TrayIcons() {
    std::vector<CTrayIcon> icons;
    HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    if (!tray) {
        return icons;
    }
    const size_t textOffset = 256;
    const size_t textSize = 4096;  // the tooltip copies up to 1024 characters
    for (HWND tip : TopLevelWindows(TOOLTIPS_CLASSA)) {
        if (GetWindow(tip, GW_OWNER) != tray) {
            continue;
        }
        CRemoteBuffer remote(tip, textOffset + textSize);
        if (!remote.Valid()) {
            continue;
        }
        // TTM_ENUMTOOLSA fills both the struct and the text buffer that lpszText points at.
        // Reading the struct back gives the tool's hwnd and rect.
        auto count = SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0);
        for (LRESULT index = 0; index < count; ++index) {
            TTTOOLINFOA info = {};
            info.cbSize = sizeof(info);
            info.lpszText = remote.Address(textOffset);
            char text[textSize] = "";
            if (!remote.Write(0, &info, sizeof(info)) ||
                !SendMessageA(tip, TTM_ENUMTOOLSA, index,
                              reinterpret_cast<LPARAM>(remote.Address())) ||
                !remote.Read(0, &info, sizeof(info)) ||
                !remote.Read(textOffset, text, textSize - 1)) {
                continue;
            }
            if (IsRectEmpty(&info.rect)) {
                continue;  // a hidden or removed icon
            }
            // The tool rectangle is in the client coordinates of info.hwnd, so it is mapped to the
            // screen through that window.
            MapWindowPoints(info.hwnd, nullptr, reinterpret_cast<POINT*>(&info.rect), 2);
            icons.push_back({text, info.rect});
        }
    }
    return icons;
}

// --- output ---------------------------------------------------------------------------------

void PrintRect(const RECT& rect) {
    // The last two numbers are the centre, found by integer division. Left 10 and right 21 give
    // 15.
    printf("%ld %ld %ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom,
           (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// The title is escaped so that every window stays on one output line. The class name is printed as
// it is.
void PrintWindowLine(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    printf("%s pid=%lu visible=%d class=%s rect=%ld,%ld,%ld,%ld title=%s\n",
           HandleText(window).c_str(), pid, IsWindowVisible(window) ? 1 : 0,
           ClassOf(window).c_str(), rect.left, rect.top, rect.right, rect.bottom,
           Escaped(TextOf(window)).c_str());
}

// --- commands -------------------------------------------------------------------------------

int Usage() {
    // The text goes to standard error so that standard output carries only results. The return
    // value lets callers write return Usage().
    fputs(
        "usage: wctl COMMAND ...   or   wctl serve (commands from standard input, see below)\n"
        "  windows [all]                    top-level windows (visible ones, or all)\n"
        "  find WIN                         handle of the window\n"
        "  wait WIN SECONDS [shown|hidden|gone|exists]\n"
        "  is-visible WIN\n"
        "  text WIN [ID]                    text of the window or of its control ID\n"
        "  set-text WIN ID TEXT\n"
        "  children WIN                     every descendant: handle id class visible text\n"
        "  click WIN ID                     BM_CLICK on a button (posted)\n"
        "  command WIN ID                   post WM_COMMAND ID to the window\n"
        "  syscommand WIN close|minimize|restore\n"
        "  close WIN                        post WM_CLOSE\n"
        "  show WIN hide|normal|minimize    ShowWindow from outside\n"
        "  rect WIN [ID]                    screen rectangle and centre\n"
        "  client-rect WIN [ID]             client area in screen coordinates and centre\n"
        "  is-enabled WIN ID\n"
        "  is-checked WIN ID                check box or toolbar button pressed\n"
        "  close-box WIN                    a screen point on the close box\n"
        "  toolbar-button-rect WIN COMMAND  screen rectangle of a toolbar button\n"
        "  toolbar-button-text WIN COMMAND  label of a toolbar button\n"
        "  move WIN X Y WIDTH HEIGHT        SetWindowPos from outside\n"
        "  placement WIN                    normal left top width height, show command\n"
        "  tree WIN ID                      items of a tree view, the selected one marked *\n"
        "  tree-item-rect WIN ID TEXT       screen rectangle of a tree item\n"
        "  menu                             the open popup menu: handle and rectangle\n"
        "  tray                             notification icons: centre x y and tip\n"
        "  foreground                       the foreground window\n"
        "  cursor                           the mouse position as Windows sees it\n"
        "  pid WIN\n"
        "  terminate WIN CODE               end the process that owns WIN\n"
        "  msi-location PRODUCT-CODE        InstallLocation of an installed product\n"
        "WIN: 0xHANDLE, class:NAME, or an exact top-level title optionally followed by |CLASS\n"
        "     or |!CLASS (a window of that class, or of any other class).\n"
        "serve: one command a line, fields separated by tabs; each answer ends with a line of\n"
        "     0x1E followed by the exit code.\n",
        stderr);
    return kUsage;
}

// This uses base 10 and rejects empty text and trailing characters. "12" parses, while "12a" and
// "" fail. strtol also accepts leading spaces and a sign.
bool ParseId(const char* text, int* id) {
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    if (!*text || *end) {
        return false;
    }
    *id = static_cast<int>(value);
    return true;
}

// Resolves WIN [ID] to a window; reports and returns nullptr when it is missing.
HWND Resolve(const std::string& selector, const char* idText) {
    HWND window = FindTopLevel(selector);
    if (!window) {
        fprintf(stderr, "no window %s\n", selector.c_str());
        return nullptr;
    }
    if (!idText) {
        return window;
    }
    int id = 0;
    // A bad id makes Resolve return nullptr, so Run exits with 1, not 2.
    if (!ParseId(idText, &id)) {
        fprintf(stderr, "bad control id %s\n", idText);
        return nullptr;
    }
    HWND control = FindControl(window, id);
    if (!control) {
        fprintf(stderr, "no control %d in %s\n", id, selector.c_str());
    }
    return control;
}

int CommandWindows(bool all) {
    for (HWND window : TopLevelWindows()) {
        if (all || IsWindowVisible(window)) {
            PrintWindowLine(window);
        }
    }
    return kOk;
}

// The condition is tested before the deadline, so a timeout of 0 still checks once. An unknown
// state is caught on the first pass. Polling happens every 50 ms.
int CommandWait(const std::string& selector, double seconds, const std::string& state) {
    DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    for (;;) {
        HWND window = FindTopLevel(selector);
        bool met = false;
        if (state == "shown") {
            met = window && IsWindowVisible(window);
        } else if (state == "hidden") {
            met = window && !IsWindowVisible(window);
        } else if (state == "gone") {
            met = !window;
        } else if (state == "exists") {
            met = window != nullptr;
        } else {
            return Usage();
        }
        if (met) {
            // For "gone", no window is found, so nothing is printed, only the exit code.
            if (window) {
                printf("%s\n", HandleText(window).c_str());
            }
            return kOk;
        }
        // The signed difference stays right when GetTickCount wraps past 2^32. If the deadline is
        // 0x10 after the wrap and the tick is 0xFFFFFFF0, the difference is negative and the wait
        // goes on.
        if (static_cast<LONG>(GetTickCount() - deadline) >= 0) {
            fprintf(stderr, "timeout waiting for %s to be %s\n", selector.c_str(), state.c_str());
            return kNo;
        }
        Sleep(50);
    }
}

int CommandChildren(HWND window) {
    for (HWND child : Descendants(window)) {
        printf("%s id=%d class=%s visible=%d enabled=%d text=%s\n", HandleText(child).c_str(),
               GetDlgCtrlID(child), ClassOf(child).c_str(), IsWindowVisible(child) ? 1 : 0,
               IsWindowEnabled(child) ? 1 : 0, Escaped(TextOf(child)).c_str());
    }
    return kOk;
}

// The message is posted, so kOk means only that it was queued, not that the window acted on it.
int CommandSysCommand(HWND window, const std::string& what) {
    WPARAM command = 0;
    if (what == "close") {
        command = SC_CLOSE;
    } else if (what == "minimize") {
        command = SC_MINIMIZE;
    } else if (what == "restore") {
        command = SC_RESTORE;
    } else {
        return Usage();
    }
    return PostMessageA(window, WM_SYSCOMMAND, command, 0) ? kOk : kNo;
}

int CommandShow(HWND window, const std::string& how) {
    int show = 0;
    if (how == "hide") {
        show = SW_HIDE;
    } else if (how == "normal") {
        show = SW_SHOWNORMAL;
    } else if (how == "minimize") {
        show = SW_MINIMIZE;
    } else {
        return Usage();
    }
    // The async call keeps a hung target from blocking wctl, and its result is not checked, so
    // this always returns kOk.
    ShowWindowAsync(window, show);
    return kOk;
}

int CommandIsChecked(HWND window, int id) {
    HWND control = FindControl(window, id);
    if (control) {
        // Only BST_CHECKED counts. An indeterminate check box gives kNo.
        return SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? kOk : kNo;
    }
    // A toolbar button is not a window: look for the toolbar that has a button with this id.
    for (HWND child : Descendants(window)) {
        // TB_COMMANDTOINDEX returns -1 for an id the toolbar lacks, so the first toolbar that
        // knows the id answers. Unchecked and missing both give kNo; only the standard error
        // message tells them apart.
        if (ClassOf(child) == TOOLBARCLASSNAMEA &&
            SendMessageA(child, TB_COMMANDTOINDEX, id, 0) >= 0) {
            return SendMessageA(child, TB_ISBUTTONCHECKED, id, 0) ? kOk : kNo;
        }
    }
    fprintf(stderr, "no control or toolbar button %d\n", id);
    return kNo;
}

int CommandTree(HWND tree) {
    for (const CTreeItem& item : TreeItems(tree)) {
        printf("%s%s\n", item.selected ? "*" : " ", item.text.c_str());
    }
    return kOk;
}

// The first item with exactly this text whose rectangle can be read wins. If that item is scrolled
// out of view, a later item with the same text can answer instead.
int CommandTreeItemRect(HWND tree, const std::string& text) {
    for (const CTreeItem& item : TreeItems(tree)) {
        RECT rect;
        if (item.text == text && TreeItemRect(tree, item.handle, &rect)) {
            PrintRect(rect);
            return kOk;
        }
    }
    fprintf(stderr, "no tree item %s\n", text.c_str());
    return kNo;
}

int CommandMenu() {
    // "#32768" is the system class of popup menus. Only the first visible one is reported.
    for (HWND window : TopLevelWindows("#32768")) {
        if (!IsWindowVisible(window)) {
            continue;
        }
        RECT outer = {};
        RECT client = {};
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        // The menu handle is printed through HandleText, which takes an HWND, hence the cast.
        auto menu = reinterpret_cast<HMENU>(SendMessageA(window, kMnGetHmenu, 0, 0));
        printf("%s pid=%lu hmenu=%s rect=%ld,%ld,%ld,%ld client=%ld,%ld,%ld,%ld\n",
               HandleText(window).c_str(), pid, HandleText(reinterpret_cast<HWND>(menu)).c_str(),
               outer.left, outer.top, outer.right, outer.bottom, client.left, client.top,
               client.right, client.bottom);
        return kOk;
    }
    fprintf(stderr, "no popup menu is open\n");
    return kNo;
}

int CommandTray() {
    for (const CTrayIcon& icon : TrayIcons()) {
        printf("%ld %ld %s\n", (icon.rect.left + icon.rect.right) / 2,
               (icon.rect.top + icon.rect.bottom) / 2, Escaped(icon.tip).c_str());
    }
    return kOk;
}

// MAKELPARAM packs the screen point as two 16-bit halves. If the message fails or times out, hit
// stays HTNOWHERE, so a hung window shows no close box.
LRESULT HitTest(HWND window, LONG x, LONG y) {
    DWORD_PTR hit = HTNOWHERE;
    SendMessageTimeoutA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 3000, &hit);
    return static_cast<LRESULT>(hit);
}

// The centre of the close box, found by hit-testing the caption row from the right: that is
// where a user clicks, whatever the frame metrics of the theme are.
int CommandCloseBox(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    for (LONG y = rect.top + 1; y < rect.top + 40 && y < rect.bottom; y += 2) {
        for (LONG x = rect.right - 1; x > rect.right - 80 && x > rect.left; --x) {
            if (HitTest(window, x, y) != HTCLOSE) {
                continue;
            }
            LONG left = x;
            while (HitTest(window, left - 1, y) == HTCLOSE) {
                --left;
            }
            LONG middle = (left + x) / 2;
            LONG top = y;
            while (HitTest(window, middle, top - 1) == HTCLOSE) {
                --top;
            }
            LONG bottom = y;
            while (HitTest(window, middle, bottom + 1) == HTCLOSE) {
                ++bottom;
            }
            printf("%ld %ld\n", middle, (top + bottom) / 2);
            return kOk;
        }
    }
    fprintf(stderr, "no close box found\n");
    return kNo;
}

// This reports the failure itself, so callers just return kNo.
HWND ToolbarWithButton(HWND window, int commandId) {
    for (HWND child : Descendants(window)) {
        if (ClassOf(child) == TOOLBARCLASSNAMEA &&
            SendMessageA(child, TB_COMMANDTOINDEX, commandId, 0) >= 0) {
            return child;
        }
    }
    fprintf(stderr, "no toolbar button %d\n", commandId);
    return nullptr;
}

int CommandToolbarButtonRect(HWND window, int commandId) {
    HWND toolbar = ToolbarWithButton(window, commandId);
    if (!toolbar) {
        return kNo;
    }
    // TB_GETITEMRECT takes the button's index, not its command id, hence the lookup.
    LRESULT index = SendMessageA(toolbar, TB_COMMANDTOINDEX, commandId, 0);
    CRemoteBuffer remote(toolbar, sizeof(RECT));
    RECT rect = {};
    if (!remote.Valid() ||
        !SendMessageA(toolbar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(remote.Address())) ||
        !remote.Read(0, &rect, sizeof(rect))) {
        return kNo;
    }
    // The rectangle comes back in the toolbar's client coordinates and is mapped to the screen.
    MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    PrintRect(rect);
    return kOk;
}

int CommandToolbarButtonText(HWND window, int commandId) {
    HWND toolbar = ToolbarWithButton(window, commandId);
    if (!toolbar) {
        return kNo;
    }
    const size_t size = 512;
    CRemoteBuffer remote(toolbar, size);
    char text[size] = "";
    // TB_GETBUTTONTEXTA returns the length without the terminator, or -1 for an unknown id.
    LRESULT length = remote.Valid() ? SendMessageA(toolbar, TB_GETBUTTONTEXTA, commandId,
                                                   reinterpret_cast<LPARAM>(remote.Address()))
                                    : -1;
    // Reading length + 1 bytes brings the terminator along. Requiring length < 512 keeps that read
    // inside the buffer: 511 reads 512 bytes, while 512 is refused.
    if (length < 0 || static_cast<size_t>(length) >= size ||
        !remote.Read(0, text, static_cast<size_t>(length) + 1)) {
        return kNo;
    }
    printf("%s\n", text);
    return kOk;
}

// This waits up to 10 seconds for the process to end, so kOk means it is gone. Failing to open, to
// terminate or to end in time gives kNo.
int CommandTerminate(HWND window, UINT code) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (!process) {
        return kNo;
    }
    bool ended =
        TerminateProcess(process, code) && WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended ? kOk : kNo;
}

int CommandMsiLocation(const char* productCode) {
    char location[MAX_PATH + 1] = "";
    // For the A function the buffer length counts characters, which are bytes here. A success with
    // an empty location prints an empty line.
    DWORD length = sizeof(location);
    UINT result =
        MsiGetProductInfoA(productCode, INSTALLPROPERTY_INSTALLLOCATION, location, &length);
    if (result != ERROR_SUCCESS) {
        fprintf(stderr, "MsiGetProductInfoA: %u\n", result);
        return kNo;
    }
    printf("%s\n", location);
    return kOk;
}

// Commands that need no window are handled first. wait resolves its window itself on every poll,
// so it comes before the count < 1 check.
int Run(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    const std::string command = argv[1];
    const int count = argc - 2;  // arguments after the command
    char** args = argv + 2;

    if (command == "windows") {
        return CommandWindows(count >= 1 && std::string(args[0]) == "all");
    }
    if (command == "menu") {
        return CommandMenu();
    }
    if (command == "tray") {
        return CommandTray();
    }
    if (command == "cursor") {
        POINT point = {};
        if (!GetCursorPos(&point)) {
            return kNo;
        }
        printf("%ld %ld\n", point.x, point.y);
        return kOk;
    }
    if (command == "foreground") {
        HWND window = GetForegroundWindow();
        if (!window) {
            return kNo;
        }
        PrintWindowLine(window);
        return kOk;
    }
    if (command == "msi-location" && count == 1) {
        return CommandMsiLocation(args[0]);
    }
    if (command == "wait" && (count == 2 || count == 3)) {
        return CommandWait(args[0], atof(args[1]), count == 3 ? args[2] : "shown");
    }
    // Resolve runs before the command name is checked. So an unknown command whose window is
    // missing ends with 1, not 2.
    if (count < 1) {
        return Usage();
    }

    // Commands on a window, some on one of its controls.
    const bool withId = (command == "text" && count == 2) || command == "set-text" ||
                        command == "click" || command == "tree" || command == "tree-item-rect" ||
                        command == "is-enabled" ||
                        ((command == "rect" || command == "client-rect") && count == 2);
    if (withId && count < 2) {
        return Usage();
    }
    HWND window = Resolve(args[0], withId ? args[1] : nullptr);
    if (!window) {
        return kNo;
    }

    if (command == "find") {
        printf("%s\n", HandleText(window).c_str());
        return kOk;
    }
    if (command == "is-visible") {
        return IsWindowVisible(window) ? kOk : kNo;
    }
    if (command == "text") {
        printf("%s\n", Escaped(TextOf(window)).c_str());
        return kOk;
    }
    if (command == "set-text" && count == 3) {
        DWORD_PTR result = 0;
        // WM_SETTEXT's string is marshalled across processes by the system. set-text without TEXT
        // falls through to Usage.
        return SendMessageTimeoutA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(args[2]),
                                   SMTO_ABORTIFHUNG, 3000, &result)
                   ? kOk
                   : kNo;
    }
    if (command == "children") {
        return CommandChildren(window);
    }
    if (command == "click") {
        // The click is posted rather than sent, so a click that opens a modal box does not keep
        // wctl waiting until the box closes.
        return PostMessageA(window, BM_CLICK, 0, 0) ? kOk : kNo;
    }
    if (command == "command" && count == 2) {
        int id = 0;
        if (!ParseId(args[1], &id)) {
            return Usage();
        }
        // A high word of 0 and an lParam of 0 make this look like a menu command, not a control
        // notification.
        return PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0) ? kOk : kNo;
    }
    if (command == "syscommand" && count == 2) {
        return CommandSysCommand(window, args[1]);
    }
    if (command == "close") {
        return PostMessageA(window, WM_CLOSE, 0, 0) ? kOk : kNo;
    }
    if (command == "show" && count == 2) {
        return CommandShow(window, args[1]);
    }
    if (command == "rect") {
        RECT rect = {};
        GetWindowRect(window, &rect);
        PrintRect(rect);
        return kOk;
    }
    if (command == "client-rect") {
        RECT rect = {};
        GetClientRect(window, &rect);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        PrintRect(rect);
        return kOk;
    }
    if (command == "is-enabled") {
        return IsWindowEnabled(window) ? kOk : kNo;
    }
    if (command == "is-checked" && count == 2) {
        int id = 0;
        if (!ParseId(args[1], &id)) {
            return Usage();
        }
        return CommandIsChecked(window, id);
    }
    if (command == "tree") {
        return CommandTree(window);
    }
    if (command == "tree-item-rect" && count == 3) {
        return CommandTreeItemRect(window, args[2]);
    }
    if (command == "close-box") {
        return CommandCloseBox(window);
    }
    if (command == "toolbar-button-rect" && count == 2) {
        int id = 0;
        if (!ParseId(args[1], &id)) {
            return Usage();
        }
        return CommandToolbarButtonRect(window, id);
    }
    if (command == "toolbar-button-text" && count == 2) {
        int id = 0;
        if (!ParseId(args[1], &id)) {
            return Usage();
        }
        return CommandToolbarButtonText(window, id);
    }
    if (command == "move" && count == 5) {
        // atoi turns non-numeric fields into 0.
        return SetWindowPos(window, nullptr, atoi(args[1]), atoi(args[2]), atoi(args[3]),
                            atoi(args[4]), SWP_NOZORDER | SWP_NOACTIVATE)
                   ? kOk
                   : kNo;
    }
    if (command == "placement") {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof(placement);
        if (!GetWindowPlacement(window, &placement)) {
            return kNo;
        }
        const RECT& normal = placement.rcNormalPosition;
        // The width and height are taken from the normal rectangle, whatever the current show
        // state is. showCmd is printed as its number.
        printf("%ld %ld %ld %ld %u\n", normal.left, normal.top, normal.right - normal.left,
               normal.bottom - normal.top, placement.showCmd);
        return kOk;
    }
    if (command == "pid") {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        printf("%lu\n", pid);
        return kOk;
    }
    if (command == "terminate" && count == 2) {
        return CommandTerminate(window, static_cast<UINT>(atoi(args[1])));
    }
    return Usage();
}

// Serve mode: one command a line, its fields separated by tabs; after each command's output a
// line of the record separator (0x1E) and the exit code. One Wine process then serves a whole
// test instead of one process start (about half a second here) per command.
int Serve() {
    std::string line;
    for (int c = getchar(); c != EOF; c = getchar()) {
        if (c == '\r') {
            continue;
        }
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        std::vector<std::string> fields{"wctl"};
        size_t start = 0;
        // The split keeps empty fields. "text\tMain\t1001" gives wctl, text, Main, 1001. An empty
        // line gives one empty command, which ends in Usage.
        for (;;) {
            size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) {
                break;
            }
            start = tab + 1;
        }
        std::vector<char*> argv;
        for (std::string& field : fields) {
            // The pointers point into fields, which must not change size until Run returns.
            argv.push_back(&field[0]);
        }
        argv.push_back(nullptr);
        // fields[1] always exists, because the split adds at least one field. A nested serve is
        // refused.
        int result =
            fields[1] == "serve" ? Usage() : Run(static_cast<int>(fields.size()), argv.data());
        // Standard output is buffered when piped, so both streams are flushed after each answer.
        // The reader then sees the whole reply as soon as the separator line arrives.
        printf("\x1e%d\n", result);
        fflush(stdout);
        fflush(stderr);
        line.clear();
    }
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    // Only a bare "serve" starts serve mode. "serve x" goes to Run and ends in Usage.
    int result = argc == 2 && std::string(argv[1]) == "serve" ? Serve() : Run(argc, argv);
    fflush(stdout);
    return result;
}
