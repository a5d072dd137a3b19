/*
 * Opens the firm's web pages in the desktop's browser. OpenFirmPage takes the server from the
 * user's settings, builds the customer's form from the login state and hands both to PostWebForm,
 * which writes a local page that submits itself and opens that page. The risk disclosure page
 * carries no form and is opened by its address. The server is read anew at each call, so a changed
 * setting counts from the next command on.
 */
#include "client/shell/FirmPages.h"

#include <cstdlib>

#include "client/shell/ClientSettings.h"
#include "client/shell/RegistryText.h"
#include "platform/AtomicFile.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/qt/WebAddress.h"

namespace shell {
namespace {

constexpr char kFormPagePath[] = "/lumina/share/clientInterface.jsp";
constexpr char kRiskDisclosurePath[] = "/lumina/businessHall/RiskPost3.jsp";
constexpr size_t kWebServerBytes = 260;
constexpr size_t kAccountDigits = 8;

// Every byte but letters, digits and "-._~" as %XX, so that no value can
// add a field of its own to a form.
std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : text) {
    if (std::string_view("-._~").find(c) != std::string_view::npos || (c >= '0' && c <= '9') ||
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      encoded += c;
      continue;
    }
    // char may be signed, and a byte from 0x80 up would then shift to a negative index. As an
    // unsigned byte '&' is 0x26 and gives digits 2 and 6, "%26".
    const auto byte = static_cast<uint8_t>(c);
    encoded += '%';
    encoded += kHex[byte >> 4];
    encoded += kHex[byte & 15];
  }
  return encoded;
}

// A page that posts the form's fields to the address as soon as it loads.
std::string AutoPostPage(const std::string& address, const std::string& form) {
  std::string page = "<!DOCTYPE html><html><head><meta charset=\"GB2312\"></head>"
                     "<body onload=\"document.forms[0].submit()\"><form method=\"post\" action=\"" +
                     EscapeHtml(address) + "\" enctype=\"application/x-www-form-urlencoded\">";
  size_t start = 0;
  // Each pass takes one field up to the next '&' or the end. For "a=1" start moves to 4, past the
  // size of 3, and the loop ends. An empty form or a trailing '&' gives one empty field, which is
  // skipped.
  while (start <= form.size()) {
    size_t end = form.find('&', start);
    if (end == std::string::npos) end = form.size();
    const std::string_view field(form.data() + start, end - start);
    // The first '=' splits the field, so "a=b=c" is a with the value "b=c". Without one the whole
    // field is the name and the value is empty.
    const size_t equals = field.find('=');
    if (!field.empty()) {
      page += "<input type=\"hidden\" name=\"" + EscapeHtml(field.substr(0, equals)) + "\" value=\"" +
              EscapeHtml(equals == std::string_view::npos ? "" : field.substr(equals + 1)) + "\">";
    }
    start = end + 1;
  }
  return page + "</form></body></html>";
}

// The page holds the customer's form: readable by this user only, and
// replaced whole or not at all, so that the browser never opens a cut one.
[[nodiscard]] bool WritePrivateFile(const std::string& path, const std::string& bytes) {
  platform::AtomicFile file(path);
  file.SetMode(0600);
  // Commit is reached only when every byte was written, so a failed write leaves the earlier page
  // in place.
  return file.Open() && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

}  // namespace

// Reads the source once, character by character, so the '&' of an entity just added is not escaped
// again. Quotes are included because the results also go into quoted attributes.
std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

int FirmPageFlag(const std::string& fundAccount, const std::string& date) {
  const std::string tail = fundAccount.size() > kAccountDigits ? fundAccount.substr(fundAccount.size() - kAccountDigits)
                                                               : fundAccount;
  // strtoull stops at the first character that is no digit and gives 0 when there is none, so odd
  // accounts still have a flag. Account 12 and date 7 combine to 11, and the digits add up to 2.
  const unsigned long long mixed = std::strtoull(tail.c_str(), nullptr, 10) ^ std::strtoull(date.c_str(), nullptr, 10);
  int sum = 0;
  for (char digit : std::to_string(mixed)) sum += digit - '0';
  return sum;
}

std::string FirmPageForm(FirmPage page, const CLoginState& state) {
  // Read once, so that v_date and the date mixed into v_flag agree. The flag is worked out from
  // the plain account, not from its encoded form.
  const std::string date = GetServerDate(state);
  return "v_fund=" + UrlEncode(state.fundAccount) + "&v_cust_id=" + std::to_string(GetCustomerNumber(state)) +
         "&v_date=" + date + "&v_flag=" + std::to_string(FirmPageFlag(state.fundAccount, date)) +
         (page == FirmPage::kExpert ? "&url=../service/ExpertIndex.jsp" : "&url=../service/fxsptNews.jsp");
}

bool PostWebForm(const std::string& address, const std::string& form, const std::string& folder) {
  // Tested before anything is written, so a refused address leaves no file with the customer's
  // data.
  if (!platform::IsWebAddress(address)) return false;
  // The name is fixed, so each post replaces the page of the last one. The folder has to be an
  // absolute path to make a valid file address.
  const std::string path = folder + "/webform.html";
  return WritePrivateFile(path, AutoPostPage(address, form)) && platform::OpenDocument("file://" + path);
}

std::string FirmWebServer() {
  platform::RegKey key;
  std::string server;
  if (key.Open(platform::RegRoot::CurrentUser, kJySvr1Key) != platform::kRegSuccess ||
      !ReadText(key, kFirmWebServerValue, server, kWebServerBytes)) {
    return {};
  }
  return server;
}

std::string FirmFormAddress() {
  const std::string server = FirmWebServer();
  // An empty server stays empty instead of becoming a bare path, which is how OpenFirmPage knows
  // there is nothing to open.
  return server.empty() ? server : server + kFormPagePath;
}

bool OpenFirmPage(FirmPage page, const CLoginState& state, const std::string& folder) {
  const std::string address = FirmFormAddress();
  return !address.empty() && PostWebForm(address, FirmPageForm(page, state), folder);
}

std::string FirmPageProblemText() {
  // Looks at the setting again rather than at the failed call, so it is meant to be asked right
  // after the failure.
  return FirmWebServer().empty() ? "没有设置券商网站地址，无法打开该网页。" : "无法打开券商网站的网页。";
}

bool OpenRiskDisclosurePage() {
  const std::string server = FirmWebServer();
  // With no server set this is a path without a scheme, which is refused like any other address
  // that is not http or https.
  return platform::OpenWebAddress(server + kRiskDisclosurePath, platform::OpenDocument);
}

}  // namespace shell
