// The fund-code box of the fund pages: an editable combo over the
// document's fund information table. The customer types a fund's code or
// the pinyin initials of its name; a whole match selects the fund and the
// box reports the row (or -1) to its page.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QComboBox>

#include "common/trade/FundRows.h"

class CResultTable;

namespace funds {

// The row of the table whose trimmed code, or whose name's initials (any
// case), equal the whole text; an initials match after a code match wins,
// and among equal matches the last row. -1 for none or no table.
int FindFund(const CResultTable* table, std::string_view ansiText);
// The code part of an edit text (a code, a blank and a name): cut at the
// first blank, or after six bytes when there is none; empty for none.
std::string CodeOfEditText(std::string_view ansiText);

class CFundCodeCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit CFundCodeCombo(QWidget* parent = nullptr);

  // Which funds a box offers; every fund when empty.
  using Offered = std::function<bool(const trade::FundInfoRow&)>;

  // Takes the table (null for none) and lists the funds it offers; typed
  // text finds only those. The edit keeps its text, unless it named the
  // chosen fund and the box no longer offers that fund: then neither stays.
  void OnSetFundTable(const CResultTable* table, Offered offered = {});
  // The edit text changed: look it up, select the match and report it.
  void OnEditUpdate();
  int FindFund(const std::string& ansiText) const { return funds::FindFund(table_, ansiText); }
  // The code part of the edit text, ANSI; false when empty.
  bool GetCode(std::string& code) const;

  int CurrentRow() const { return current_; }
  // The current row's fields; each its "none" value without a current row.
  int32_t GetProductId() const;
  int32_t GetRegistrarNo() const;
  float GetNav() const;
  int32_t GetRiskGrade() const;
  // The charging modes offered (digits '0' to '2') and the fund company, ANSI.
  std::string GetChargeModes() const;
  std::string GetCompanyName() const;

 signals:
  // The row a whole match or a selection chose; -1 when the typed text
  // matches no fund.
  void CodeSelected(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnSelChange();
  // Whether the row of the table is listed: it has a code and is offered.
  bool Offers(int row) const;
  void CutToCode(int key);
  std::optional<trade::FundInfoRow> Current() const;

  const CResultTable* table_ = nullptr;
  Offered offered_;
  int current_ = -1;
};

}  // namespace funds
