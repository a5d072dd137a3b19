/*
 * Fills a drop-down list with shareholder accounts and answers queries from its own copies of the
 * login records. AddLine adds a line and its record together, so a line number is also an index
 * into accounts_; both fill methods empty the two before they start. Selections and lookups by
 * market or code scan that vector and take the first match.
 */
#include "client/orders/ShareholderCombo.h"

#include <cstring>
#include <string>

#include "client/shell/CodeTables.h"
#include "platform/CodePage.h"

namespace {

// A code that fills the whole array has no terminator, so the length is bounded by the array size.
// The view points into the account and must not outlive it.
std::string_view CodeOf(const JY::LoginRecord& account) {
  return std::string_view(account.shareholderCode, strnlen(account.shareholderCode, sizeof account.shareholderCode));
}

}  // namespace

CShareholderCombo::CShareholderCombo(QWidget* parent) : QComboBox(parent) {}

void CShareholderCombo::AddLine(const JY::LoginRecord& account) {
  std::string market;
  shell::GetMarketName(account.market, market);
  const std::string code = platform::AnsiToUtf8(std::string(CodeOf(account)));
  addItem(QString::fromStdString(code + " " + market));
  accounts_.push_back(account);
}

void CShareholderCombo::FillAccounts(std::span<const JY::LoginRecord> accounts) {
  clear();
  accounts_.clear();
  for (const JY::LoginRecord& account : accounts) AddLine(account);
  if (count() > 0) setCurrentIndex(0);
}

void CShareholderCombo::FillAccountsOfMarkets(std::span<const JY::LoginRecord> accounts) {
  clear();
  accounts_.clear();
  for (const JY::LoginRecord& account : accounts) {
    // Skipped accounts get no line, so line numbers here can differ from positions in the login
    // list.
    if (account.market != '2' && account.market != '4' && account.market != '6') continue;
    AddLine(account);
    setCurrentIndex(account.market == '6' ? count() - 1 : 0);
  }
}

const JY::LoginRecord* CShareholderCombo::GetSelAccount() const {
  const int line = currentIndex();
  // The upper bound also matters inside AddLine: addItem selects the first line of an empty box
  // before its record is stored, and a query made from that signal gets null.
  if (line < 0 || line >= static_cast<int>(accounts_.size())) return nullptr;
  // The pointer leads into accounts_ and is valid only until the next fill.
  return &accounts_[static_cast<size_t>(line)];
}

char CShareholderCombo::GetSelMarket() const {
  const JY::LoginRecord* account = GetSelAccount();
  return account ? account->market : '0';
}

char CShareholderCombo::GetSelCurrency() const {
  const JY::LoginRecord* account = GetSelAccount();
  return account ? account->currency : '0';
}

void CShareholderCombo::SelectMarket(char market) {
  for (size_t line = 0; line < accounts_.size(); ++line) {
    if (accounts_[line].market != market) continue;
    setCurrentIndex(static_cast<int>(line));
    return;
  }
}

const JY::LoginRecord* CShareholderCombo::FindAccount(std::string_view shareholderCode, int* line) const {
  for (size_t i = 0; i < accounts_.size(); ++i) {
    // The comparison uses the record's raw bytes, not the converted text of the line, and the
    // whole code must match.
    if (CodeOf(accounts_[i]) != shareholderCode) continue;
    if (line) *line = static_cast<int>(i);
    return &accounts_[i];
  }
  return nullptr;
}

void CShareholderCombo::SelectAccount(std::string_view shareholderCode) {
  int line = -1;
  if (FindAccount(shareholderCode, &line)) setCurrentIndex(line);
}

char CShareholderCombo::FindCurrency(std::string_view shareholderCode) const {
  const JY::LoginRecord* account = FindAccount(shareholderCode);
  return account ? account->currency : '0';
}

std::optional<std::string> CShareholderCombo::FindSeat(std::string_view shareholderCode) const {
  const JY::LoginRecord* account = FindAccount(shareholderCode);
  if (!account) return std::nullopt;
  // An account with a blank seat yields an empty string, which differs from the nullopt for an
  // unknown code.
  return std::string(account->designatedSeat, strnlen(account->designatedSeat, sizeof account->designatedSeat));
}
