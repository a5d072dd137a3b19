// The security-code box of the order pages: a drop-down with an edit field
// that takes digits only (six at most), lists the securities of the quote
// site's table with their names, and looks every typed code up in the
// table. The chosen entry (or -1) is told to the page through
// CodeSelected, queued as a posted message would be, and to the analysis
// program through the bridge callback.
#pragma once

#include <QComboBox>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "client/orders/OrderRecords.h"
#include "client/quotesite/SecurityTable.h"
#include "common/BridgeRecords.h"

class CStockCodeCombo : public QComboBox {
  Q_OBJECT

 public:
  using TableSource = std::function<std::span<const shell::SecurityEntry>()>;
  using BridgeSender = std::function<void(const bridge::BridgeStockRecord&)>;
  static constexpr int kCodeLength = 6;

  CStockCodeCombo(TableSource table, BridgeSender bridge, QWidget* parent = nullptr);

  // One line per entry with a code, except entries flagged 5 or 8.
  void FillStockList();
  // Looks the box's digits up; the last entry with that code counts.
  void MatchCode();
  // The trimmed text up to its first blank (or its first six characters);
  // false when that is empty.
  bool GetStockCode(std::string& code) const;
  bool HasMatch() const { return match_ >= 0; }
  int Match() const { return match_; }

 signals:
  void CodeSelected(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnSelChange(int line);
  void Report(int index);
  // The key filter of the edit field: true swallows the key.
  bool FilterKey(QKeyEvent* event);

  TableSource table_;
  BridgeSender bridge_;
  std::vector<int> lineEntries_;  // the table index of each line
  int match_ = -1;
};
