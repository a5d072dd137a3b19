// Window message numbers and parameter types of the message windows. One
// header for every message number the programs exchange by handle.
#pragma once

#include <cstdint>

namespace platform {

// A window handle: positive, 32 bits, unique on the machine while the
// window lives. 0 is no window.
using HWND = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

}  // namespace platform

constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_COPYDATA = 0x004A;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_USER = 0x0400;
// An answer of the trade gateway, sent synchronously: wParam the decrypted
// length, or 1, 2 or 3 for a package that failed; lParam the answer bytes
// (0 when failed or forwarded).
constexpr uint32_t WM_TRADE_ANSWER = WM_USER + 103;
