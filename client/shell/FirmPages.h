// The firm's web pages that the client opens: the online service and
// branch news pages, reached by posting a form that identifies the
// customer, and the risk disclosure page.
//
// The firm's web server ("https://host[:port]") is a setting of the
// installation: FirmWebServer under JySvr1. Without it no page is opened.
#pragma once

#include <string>
#include <string_view>

#include "client/shell/LoginState.h"

namespace shell {

inline constexpr char kFirmWebServerValue[] = "FirmWebServer";

enum class FirmPage { kExpert, kBranchNews };

// The check value of the form: the sum of the decimal digits of X, where X
// is the last 8 characters of the fund account read as a number combined
// by exclusive or with the date read as a number.
int FirmPageFlag(const std::string& fundAccount, const std::string& date);

// "v_fund=..&v_cust_id=..&v_date=..&v_flag=..&url=../service/<page>.jsp",
// the fund account URL-encoded.
std::string FirmPageForm(FirmPage page, const CLoginState& state);

// Opens the page in the desktop's browser with the form posted to it: a
// page of our own that submits the form at once, kept in the folder
// (which only this user may enter). Only an http or https address is
// posted to. False when nothing could be opened.
bool PostWebForm(const std::string& address, const std::string& form, const std::string& folder);

// Text with &, <, >, " and ' as entities.
std::string EscapeHtml(std::string_view text);

// The firm's web server from the settings; empty when none is set.
std::string FirmWebServer();
// The address the customer's form is posted to on the firm's web server;
// empty when no server is set.
std::string FirmFormAddress();

// The main frame's "在线服务" and "营业部信息" commands.
bool OpenFirmPage(FirmPage page, const CLoginState& state, const std::string& folder);
// The risk disclosure page, for the main frame's command and the about box;
// only on an http or https server.
bool OpenRiskDisclosurePage();

// What the client tells the user when a firm page did not open: that no
// web server is set, or that the page could not be opened.
std::string FirmPageProblemText();

}  // namespace shell
