// The lock prompt.
#include "shell/Win.h"

#include "pages/passwords/CheckPassword.h"

#include "cipher/Sha256.h"
#include "cipher/StoreContainer.h"
#include "cipher/Wipe.h"
#include "shell/MessageBox.h"
#include "store/Settings.h"

// Shared by every CCheckPassword. Only the prompt that set it (its showing_ is true) clears it: on
// a right password, on cancel, or in its destructor, so a refused second prompt never clears the
// first prompt's flag.
bool lockPromptShowing = false;

// Target 0 compares the SHA-256 hex text of the password with the stored hash, and the digest is
// wiped when the function returns. Target 1 defers to CheckMasterPassword. Any other target value
// rejects every password.
bool IsLockPasswordRight(CSettings& settings, const std::string& password) {
    if (settings.lockPromptTarget == 0) {
        std::string digest = SHA256Hex(password);
        CWipeOnExit wipeDigest(digest);
        return digest == settings.lockPasswordHash;
    }
    if (settings.lockPromptTarget == 1) {
        return CheckMasterPassword(settings.MasterFields(), password);
    }
    return false;
}

// Covers a dialog that ended by any path other than OnOk's success or OnCancel, so the flag cannot
// stay set and block every later prompt.
CCheckPassword::~CCheckPassword() {
    SecureWipe(password);
    if (showing_) {
        lockPromptShowing = false;
    }
}

INT_PTR CCheckPassword::Run() {
    return RunModal(IDD_CHECK_PASSWORD, parent_);
}

void CCheckPassword::DeclareFields(CFieldList& fields) {
    fields.Text(IDC_LOCK_PASSWORD, password);
}

// A prompt opened while another shows ends at once with IDCANCEL; showing_ stays false, so its
// destructor leaves the flag alone.
bool CCheckPassword::OnInit() {
    if (lockPromptShowing) {
        EndDialog(IDCANCEL);
        return false;
    }
    lockPromptShowing = true;
    showing_ = true;
    settings_ = &theSettings;
    SecureWipe(password);
    WriteFields();
    return true;
}

void CCheckPassword::OnOk() {
    ReadFields();
    if (password.empty()) {
        ShowMessageBox(Handle(), "Error", "", "Please enter the password.", IDI_NOTICE);
        return;
    }
    if (IsLockPasswordRight(*settings_, password)) {
        SecureWipe(password);
        lockPromptShowing = false;
        showing_ = false;
        EndDialog(IDOK);
        return;
    }
    // A wrong password keeps the dialog open: the field is wiped, emptied on screen and refocused
    // for another try.
    ShowMessageBox(Handle(), "Error", "", "Wrong password.", IDI_NOTICE);
    SecureWipe(password);
    WriteFields();
    SetFocus(Item(IDC_LOCK_PASSWORD));
}

void CCheckPassword::OnCancel() {
    SecureWipe(password);
    if (showing_) {
        lockPromptShowing = false;
        showing_ = false;
    }
    EndDialog(IDCANCEL);
}
