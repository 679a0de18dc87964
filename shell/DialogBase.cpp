// The dialog object, its static dialog procedure and the modeless dialogs of the message loop.
#include "shell/Win.h"

#include "shell/DialogBase.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Top-level modeless dialogs (progress windows, wait boxes), for the message loop.
std::mutex modelessMutex;
// Holds only the top-level modeless dialogs, registered by CreateModeless and removed by Detach.
// The mutex guards it because PreTranslateModeless reads it from whichever thread runs a message
// loop.
std::vector<HWND> modelessDialogs;

void RegisterModeless(HWND window) {
    std::lock_guard<std::mutex> lock(modelessMutex);
    modelessDialogs.push_back(window);
}

void UnregisterModeless(HWND window) {
    std::lock_guard<std::mutex> lock(modelessMutex);
    // Erase-remove drops every copy of the handle. A handle that is not in the list leaves it
    // unchanged.
    modelessDialogs.erase(std::remove(modelessDialogs.begin(), modelessDialogs.end(), window),
                          modelessDialogs.end());
}

// Messages whose answer a dialog procedure returns itself instead of in DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
    // For these messages, Dispatch returns the handler's result as the dialog procedure's own
    // return value instead of storing it in DWLP_MSGRESULT.
    switch (message) {
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
        case WM_INITDIALOG:
            return true;
        default:
            return false;
    }
}

}  // namespace

HINSTANCE ProgramInstance() {
    // Passing nullptr gives the module of the running executable, which is where the dialog
    // templates and icons are loaded from.
    return GetModuleHandleA(nullptr);
}

CDialogBase::~CDialogBase() {
    // Detach clears DWLP_USER first, so messages sent during DestroyWindow find no object in
    // DialogProc and get FALSE. A modal window is left for its own modal loop to end.
    if (hwnd_ != nullptr) {
        HWND window = hwnd_;
        Detach();
        if (!modal_) {
            DestroyWindow(window);
        }
    }
}

std::string CDialogBase::ItemText(int id) const {
    return WindowText(Item(id));
}

void CDialogBase::SetItemText(int id, const std::string& text) const {
    SetDlgItemTextA(hwnd_, id, text.c_str());
}

bool CDialogBase::IsChecked(int id) const {
    return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED;
}

void CDialogBase::SetChecked(int id, bool on) const {
    CheckDlgButton(hwnd_, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void CDialogBase::EnableItem(int id, bool on) const {
    EnableWindow(Item(id), on ? TRUE : FALSE);
}

void CDialogBase::ShowItem(int id, bool on) const {
    ShowWindow(Item(id), on ? SW_SHOW : SW_HIDE);
}

INT_PTR CDialogBase::RunModal(int templateId, HWND parent) {
    // Set before DialogBoxParamA because handlers run inside that call and OnOk, OnCancel and
    // EndDialog branch on modal_. Passing this as the lParam lets WM_INITDIALOG attach the object.
    modal_ = true;
    INT_PTR result = DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(templateId), parent,
                                     &CDialogBase::DialogProc, reinterpret_cast<LPARAM>(this));
    // By the time DialogBoxParamA returns, the window no longer exists; the handle is cleared
    // whatever path the run took.
    hwnd_ = nullptr;
    return result;
}

bool CDialogBase::CreateModeless(int templateId, HWND parent) {
    modal_ = false;
    HWND window = CreateDialogParamA(ProgramInstance(), MAKEINTRESOURCEA(templateId), parent,
                                     &CDialogBase::DialogProc, reinterpret_cast<LPARAM>(this));
    if (window == nullptr) {
        return false;
    }
    // Only windows without WS_CHILD are registered, because PreTranslateModeless looks dialogs up
    // by their GA_ROOT ancestor, which is never a child window.
    if ((GetWindowLongA(window, GWL_STYLE) & WS_CHILD) == 0) {
        // Remembered so that Detach unregisters exactly the windows that were registered here.
        topLevelModeless_ = true;
        RegisterModeless(window);
    }
    return true;
}

bool CDialogBase::CreateOfClass(DWORD exStyle, const char* className, const char* title,
                                DWORD style, const RECT& rect, HWND parent, int id) {
    modal_ = false;
    HWND window = CreateWindowExA(exStyle, className, title, style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  ProgramInstance(), nullptr);
    if (window == nullptr) {
        return false;
    }
    // The class procedure is DefDlgProcA: it hands every message to the dialog procedure kept
    // in DWLP_DLGPROC, which from now on is ours.
    Attach(window);
    SetWindowLongPtrA(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&CDialogBase::DialogProc));
    // A window made with CreateWindowExA receives no WM_INITDIALOG, so OnInit is called directly
    // once the procedure is in place. Its return value has nowhere to go and is dropped.
    OnInit();
    return true;
}

void CDialogBase::Destroy() {
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
    }
}

void CDialogBase::EndDialog(INT_PTR result) {
    if (hwnd_ == nullptr) {
        return;
    }
    // ::EndDialog makes DialogBoxParamA return result. A modeless dialog has no run to end, so its
    // window is destroyed and result is dropped.
    if (modal_) {
        ::EndDialog(hwnd_, result);
    } else {
        DestroyWindow(hwnd_);
    }
}

void CDialogBase::ReadFields() {
    // The list is built afresh on each call, so it always points at the object's current fields.
    CFieldList fields;
    DeclareFields(fields);
    fields.Read(hwnd_);
}

void CDialogBase::WriteFields() {
    CFieldList fields;
    DeclareFields(fields);
    fields.Write(hwnd_);
}

void CDialogBase::OnOk() {
    // For a modeless dialog, Enter and Esc do nothing unless a subclass overrides this.
    if (modal_) {
        EndDialog(IDOK);
    }
}

void CDialogBase::OnCancel() {
    if (modal_) {
        EndDialog(IDCANCEL);
    }
}

bool CDialogBase::PreTranslateModeless(MSG& message) {
    // Thread messages have no window and belong to no dialog.
    if (message.hwnd == nullptr) {
        return false;
    }
    // A keystroke aimed at an edit inside a wait box maps to the wait box itself, which is the
    // handle that was registered.
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    {
        // The lock covers only the lookup. IsDialogMessageA runs handlers that may create or
        // destroy modeless dialogs, and those take this same non-recursive mutex.
        std::lock_guard<std::mutex> lock(modelessMutex);
        if (std::find(modelessDialogs.begin(), modelessDialogs.end(), root) ==
            modelessDialogs.end()) {
            return false;
        }
    }
    return IsDialogMessageA(root, &message) != FALSE;
}

void CDialogBase::Attach(HWND window) {
    hwnd_ = window;
    // Every later message finds the object through DWLP_USER in DialogProc.
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
}

void CDialogBase::Detach() {
    if (hwnd_ == nullptr) {
        return;
    }
    SetWindowLongPtrA(hwnd_, DWLP_USER, 0);
    if (topLevelModeless_) {
        UnregisterModeless(hwnd_);
        topLevelModeless_ = false;
    }
    hwnd_ = nullptr;
}

INT_PTR CALLBACK CDialogBase::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CDialogBase* self = nullptr;
    // WM_INITDIALOG is the first message that carries the object pointer. Messages sent earlier,
    // such as WM_SETFONT, find DWLP_USER still 0 and are left to the system.
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CDialogBase*>(lParam);
        self->Attach(window);
    } else {
        self = reinterpret_cast<CDialogBase*>(GetWindowLongPtrA(window, DWLP_USER));
    }
    if (self == nullptr) {
        return FALSE;
    }
    // No exception may unwind through the system's dialog code.
    try {
        return self->Dispatch(message, wParam, lParam);
    } catch (...) {
        return FALSE;
    }
}

INT_PTR CDialogBase::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // Kept in a local because a handler may destroy the window (for example EndDialog on a
    // modeless dialog). WM_NCDESTROY then runs Detach and clears hwnd_ before this call returns.
    HWND window = hwnd_;
    // The last message a window gets. Detaching here leaves hwnd_ without a dangling handle and
    // keeps any handler from running afterwards.
    if (message == WM_NCDESTROY) {
        Detach();
        return FALSE;
    }
    LRESULT result = 0;
    bool handled = OnMessage(message, wParam, lParam, result);
    if (!handled) {
        switch (message) {
            case WM_INITDIALOG:
                // OnInit's result is the WM_INITDIALOG answer itself; TRUE lets the system give
                // focus to the first control.
                return OnInit() ? TRUE : FALSE;
            case WM_COMMAND: {
                int id = LOWORD(wParam);
                handled = OnCommand(id, HIWORD(wParam));
                // Enter arrives as WM_COMMAND with IDOK and Esc with IDCANCEL, unless OnCommand
                // claimed them first.
                if (!handled && id == IDOK) {
                    OnOk();
                    handled = true;
                } else if (!handled && id == IDCANCEL) {
                    OnCancel();
                    handled = true;
                }
                break;
            }
            case WM_NOTIFY:
                handled = OnNotify(reinterpret_cast<NMHDR*>(lParam), result);
                break;
            case WM_DESTROY:
                OnDestroy();
                break;
            default:
                break;
        }
    }
    // FALSE tells the system's dialog code to apply its default handling.
    if (!handled) {
        return FALSE;
    }
    if (AnswersDirectly(message)) {
        return static_cast<INT_PTR>(result);
    }
    // The handler may have destroyed the window; writing DWLP_MSGRESULT to a dead handle is
    // skipped.
    if (IsWindow(window)) {
        SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    }
    return TRUE;
}
