// Window messages of the trading client's main frame and its pages, and
// the show operations by which the frame tells a page that its result
// table changed. They sit below the pages, so that no page includes the
// frame.
#pragma once

#include <cstdint>

#include "platform/qt/WindowMessages.h"

// Posted (wParam 0, lParam 0) to the pages that exist when a result the
// frame asked for is complete.
constexpr uint32_t WM_FUNDINFO_READY = WM_USER + 14;
constexpr uint32_t WM_FUNDACCOUNTS_READY = WM_USER + 15;
constexpr uint32_t WM_FUNDSHARES_READY = WM_USER + 16;
constexpr uint32_t WM_CUSTINFO_READY = WM_USER + 18;
constexpr uint32_t WM_IDTYPES_READY = WM_USER + 19;
constexpr uint32_t WM_FUNDCOMPANIES_READY = WM_USER + 20;
// The frame's own messages.
constexpr uint32_t WM_OPEN_START_PAGE = WM_USER + 138;  // wParam 1: the welcome page
constexpr uint32_t WM_VERSION_NOTICE = WM_USER + 141;
constexpr uint32_t WM_STARTPAGE_NOTICE = WM_USER + 184;  // to the start page
constexpr uint32_t WM_RISK_CHECK = WM_USER + 185;
constexpr uint32_t WM_RISK_GRADE_READY = WM_USER + 186;
// Sent by the frame when a request had no sign of an answer for the
// request list's no-answer time: wParam its function code, lParam 1 to the
// window that asked, 0 to the page in view for a request of the frame's
// own. A window that tells the user returns 1; otherwise the frame's
// status line does.
constexpr uint32_t WM_TRADE_NO_ANSWER = WM_USER + 187;
// Sent by the frame to the page in view when the server refused a request
// of the frame's own: wParam its function code, lParam the server's text
// (a const std::string*, UTF-8). A page that waited for it puts the text on
// its status line and returns 1.
constexpr uint32_t WM_TRADE_REFUSED = WM_USER + 188;
// What the status line says when no answer comes.
inline constexpr const char* kNoAnswerText = "交易服务器没有应答，请稍后再试。";
// What a page's status line says when its query could not be sent.
inline constexpr const char* kQueryNotSentText = "查询指令未能发出，请检查与交易服务器的连接。";

namespace shell {

// What a page shows again after the frame filed rows into the document.
enum class PageShow {
  Result,          // the page's one result list
  Funds,           // the funds page: its funds
  Positions,       // the funds page: its positions
  Detail,          // the deals page: the deal rows
  Summary,         // the deals page: the deal summary
  BankList,        // the bank page: the bank list arrived
  NoBankList,      // the bank page: "未取得转帐银行" in its bank label
  RiskGrade,       // the risk grade page
};

}  // namespace shell
