// Registering the hotkeys stored in the settings.
#include "shell/Win.h"

#include "shell/Hotkeys.h"

#include "store/Settings.h"

UINT HotkeyVirtualKey(std::uint32_t value) {
    // For 0x004B0002 this gives 0x4B.
    return (value >> 16) & 0xffff;
}

UINT HotkeyModifiers(std::uint32_t value) {
    // Each modifier bit in the low bits is tested on its own, so any combination maps across. Bits
    // other than these four are ignored.
    UINT modifiers = 0;
    if (value & HOTKEYF_ALT) {
        modifiers |= MOD_ALT;
    }
    if (value & HOTKEYF_CONTROL) {
        modifiers |= MOD_CONTROL;
    }
    if (value & HOTKEYF_EXT) {
        modifiers |= MOD_WIN;
    }
    if (value & HOTKEYF_SHIFT) {
        modifiers |= MOD_SHIFT;
    }
    return modifiers;
}

bool RegisterHotkeyValue(HWND window, int id, std::uint32_t value) {
    UINT key = HotkeyVirtualKey(value);
    // A value with no key, 0 included, registers nothing and reports false.
    if (key == 0) {
        return false;
    }
    return RegisterHotKey(window, id, HotkeyModifiers(value), key) != FALSE;
}

void RegisterProgramHotkeys(HWND window, const CSettings& settings) {
    RegisterHotkeyValue(window, ID_HOTKEY_HELP, 0);
    RegisterHotkeyValue(window, ID_HOTKEY_ENCRYPT_REPLACE, settings.hotkeyEncryptReplace);
    RegisterHotkeyValue(window, ID_HOTKEY_DECRYPT_REPLACE, settings.hotkeyDecryptReplace);
    RegisterHotkeyValue(window, ID_HOTKEY_ENCRYPT_COPY, settings.hotkeyEncryptCopy);
    RegisterHotkeyValue(window, ID_HOTKEY_DECRYPT_COPY, settings.hotkeyDecryptCopy);
}

void UnregisterProgramHotkeys(HWND window) {
    for (int id : {ID_HOTKEY_HELP, ID_HOTKEY_ENCRYPT_REPLACE, ID_HOTKEY_DECRYPT_REPLACE,
                   ID_HOTKEY_ENCRYPT_COPY, ID_HOTKEY_DECRYPT_COPY}) {
        // All five ids are unregistered. An id that was never registered just fails, and the
        // result is not checked.
        UnregisterHotKey(window, id);
    }
}
