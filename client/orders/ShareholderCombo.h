// The drop-down list of the customer's shareholder accounts from the
// login: one line "code market-name" per account, in login order. Every
// query answers for the account of the selected line; with none selected
// the market and currency are '0' and the account is null.
#pragma once

#include <QComboBox>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/LoginRecords.h"

class CShareholderCombo : public QComboBox {
 public:
  explicit CShareholderCombo(QWidget* parent = nullptr);

  // One line per account, the first selected.
  void FillAccounts(std::span<const JY::LoginRecord> accounts);
  // Only accounts of markets '2', '4' and '6'; a third-board account is
  // preferred as the selection.
  void FillAccountsOfMarkets(std::span<const JY::LoginRecord> accounts);

  char GetSelMarket() const;
  char GetSelCurrency() const;
  const JY::LoginRecord* GetSelAccount() const;
  // Select the first account of the market / with the code; none: the
  // selection stays.
  void SelectMarket(char market);
  void SelectAccount(std::string_view shareholderCode);
  char FindCurrency(std::string_view shareholderCode) const;
  // The designated seat of the first account with the code; none when no
  // account has it.
  std::optional<std::string> FindSeat(std::string_view shareholderCode) const;

 private:
  void AddLine(const JY::LoginRecord& account);
  const JY::LoginRecord* FindAccount(std::string_view shareholderCode, int* line = nullptr) const;

  std::vector<JY::LoginRecord> accounts_;  // in line order
};
