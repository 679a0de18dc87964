// The thin window layer: a dialog object that owns one window handle, one static dialog
// procedure that finds the object, virtual handlers, control access by id and field exchange.
#pragma once

#include <string>

#include "shell/FieldExchange.h"
#include "shell/Win.h"

class CDialogBase {
public:
    CDialogBase() = default;
    // Detaches the object before the window goes, so no handler runs on a half-destroyed object.
    virtual ~CDialogBase();
    CDialogBase(const CDialogBase&) = delete;
    CDialogBase& operator=(const CDialogBase&) = delete;

    HWND Handle() const { return hwnd_; }
    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
    std::string ItemText(int id) const;
    void SetItemText(int id, const std::string& text) const;
    bool IsChecked(int id) const;
    void SetChecked(int id, bool on) const;
    void EnableItem(int id, bool on) const;
    void ShowItem(int id, bool on) const;

    // Runs the dialog template modally; the result of EndDialog, or -1 when it failed.
    INT_PTR RunModal(int templateId, HWND parent);
    // Creates the dialog template modeless; it is visible only if the template says so.
    bool CreateModeless(int templateId, HWND parent);
    // Creates a window of a class whose window procedure is DefDlgProcA (the program's class)
    // and routes its messages to this object; OnInit runs once the object is attached.
    bool CreateOfClass(DWORD exStyle, const char* className, const char* title, DWORD style,
                       const RECT& rect, HWND parent, int id);
    void Destroy();
    // Ends a modal run (or destroys a modeless dialog).
    void EndDialog(INT_PTR result);

    // Controls to fields, and fields to controls, by the list that DeclareFields gives.
    void ReadFields();
    void WriteFields();

    // Offers a message of the thread's loop to the modeless top-level dialogs, so Tab, Enter
    // and Esc work in them; true when one of them took it.
    static bool PreTranslateModeless(MSG& message);

protected:
    virtual void DeclareFields(CFieldList& /*fields*/) {}
    // WM_INITDIALOG; true lets the system give the focus to the first control.
    virtual bool OnInit() { return true; }
    // WM_COMMAND; unhandled IDOK and IDCANCEL go on to OnOk and OnCancel.
    virtual bool OnCommand(int /*id*/, int /*code*/) { return false; }
    // WM_NOTIFY; result is the notification's answer.
    virtual bool OnNotify(NMHDR* /*header*/, LRESULT& /*result*/) { return false; }
    // Every message, before the handlers above; true when handled, with its result.
    virtual bool OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                           LRESULT& /*result*/) {
        return false;
    }
    // Enter and Esc: a modal dialog ends with IDOK or IDCANCEL; a modeless one ignores them.
    virtual void OnOk();
    virtual void OnCancel();
    // WM_DESTROY, while the controls still exist.
    virtual void OnDestroy() {}

    bool IsModal() const { return modal_; }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void Attach(HWND window);
    void Detach();

    HWND hwnd_ = nullptr;
    bool modal_ = false;
    bool topLevelModeless_ = false;
};

// The program's module instance (resources live there).
HINSTANCE ProgramInstance();
