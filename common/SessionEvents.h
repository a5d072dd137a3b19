// The window message by which every session reports to its owner window,
// always sent synchronously, and its event codes (wParam).
#pragma once

#include <cstdint>

#include "platform/qt/WindowMessages.h"

constexpr uint32_t WM_SESSION_NOTIFY = WM_USER + 137;

constexpr uint32_t EV_ON_CONNECTING = 0x1001;    // lParam 0
constexpr uint32_t EV_ON_CONNECT = 0x1002;       // link ready (trade sessions: lParam = error)
constexpr uint32_t EV_ON_RECEIVING = 0x2001;     // lParam -> progress pair, or 0
constexpr uint32_t EV_ON_RECEIVE = 0x2010;       // a whole quote body; lParam -> progress pair
constexpr uint32_t EV_ON_INFO_RECEIVE = 0x2011;  // a whole information body
constexpr uint32_t EV_ON_CLOSE = 0x3001;         // closed by the peer; lParam = session index
constexpr uint32_t EV_ON_CLOSEREMOTE = 0x3002;   // closed locally or failed to connect
constexpr uint32_t EV_ON_INFO_CLOSE = 0x3003;
constexpr uint32_t EV_ON_INFO_CLOSEREMOTE = 0x3004;

// The package session's handshake (trade-gateway sessions).
constexpr uint32_t EV_JY_HELLO = 1025;       // hello answered
constexpr uint32_t EV_JY_SERVERLIST = 1026;  // server list asked for
constexpr uint32_t EV_JY_KEY = 1027;         // 0: client certificate sent; 1 (posted): gateway's accepted
constexpr uint32_t EV_JY_FASTEST = 1028;     // posted: answered first in a manual race
