// The lock prompt (dialog 140): asks for the program password or the master password, as
// lockPromptTarget of the settings says, and ends with OK only when it is right.
#pragma once

#include <string>

#include "shell/DialogBase.h"

class CSettings;

// True while a lock prompt is on screen: at most one is shown at a time.
extern bool lockPromptShowing;

class CCheckPassword : public CDialogBase {
public:
    explicit CCheckPassword(HWND parent = nullptr) : parent_(parent) {}
    ~CCheckPassword() override;

    // Runs the prompt modally: IDOK when the password was accepted, IDCANCEL when the user
    // closed it or another lock prompt was already showing.
    INT_PTR Run();

    std::string password;  // edit 1055

protected:
    void DeclareFields(CFieldList& fields) override;
    bool OnInit() override;
    void OnOk() override;
    void OnCancel() override;

private:
    HWND parent_;
    CSettings* settings_ = nullptr;
    bool showing_ = false;  // this prompt set lockPromptShowing
};

// Whether password is the one that settings.lockPromptTarget names: 0 the program password
// (its SHA-256 text equals lockPasswordHash), 1 the master password (which also sets the store
// key and IV).
bool IsLockPasswordRight(CSettings& settings, const std::string& password);
