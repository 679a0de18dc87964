// The stored-password list: placeholder until forms.dat support lands.
#include "store/StoredPasswords.h"

const char kFormsHeader[] = "##Tessellatedmarigold: Save Forms##";

bool LoadPlainStore(CSettings&, const std::string&, int) {
    return false;
}
bool LoadLegacyStore(CSettings&, const std::string&) {
    return false;
}
bool SavePlainStore(CSettings&, const std::string&) {
    return false;
}
bool OpenEncryptedStore(CSettings&) {
    return false;
}
bool SaveEncryptedStore(CSettings&) {
    return false;
}
bool SaveStore(CSettings&) {
    return false;
}
void LockStore(CSettings& settings) {
    settings.storeLocked = 1;
}
void UnlockStore(CSettings& settings) {
    settings.storeLocked = -1;
}
void DiscardLockedStore(CSettings& settings) {
    settings.storeLocked = -1;
}

void SetStoreStateFromSettings(CSettings& settings) {
    int state = settings.encryptStoredPasswords != 0 ? 1 : -1;
    settings.storeMode = state;
    settings.storeLocked = state;
}

void LoadStoreAtStartup(CSettings&) {}
