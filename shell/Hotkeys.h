// The program's global hotkeys: the settings keep a hotkey as the virtual-key code in the high
// 16 bits and the hotkey control's modifier flags (1 Shift, 2 Ctrl, 4 Alt, 8 extended) in the
// low bits; RegisterHotKey wants its own modifier values.
#pragma once

#include <cstdint>

#include "shell/Win.h"

class CSettings;

UINT HotkeyVirtualKey(std::uint32_t value);
// Alt -> MOD_ALT, Ctrl -> MOD_CONTROL, extended -> MOD_WIN, Shift -> MOD_SHIFT.
UINT HotkeyModifiers(std::uint32_t value);

// Registers one hotkey for the window; a value whose key is 0 registers nothing. A combination
// that Windows refuses (taken by another program) is not reported: the result says it.
bool RegisterHotkeyValue(HWND window, int id, std::uint32_t value);

// The five hotkeys of the main window: 1999 (value 0, so never registered) and 160 to 163.
void RegisterProgramHotkeys(HWND window, const CSettings& settings);
void UnregisterProgramHotkeys(HWND window);
