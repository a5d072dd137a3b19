// The modal ex-rights dialog ("除权数据"): every ex-rights record of one
// stock, counted per 10 shares, with the record nearest to a chosen date
// selected. The records belong to the caller.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/MarketRecords.h"

class QLabel;
class QTreeWidget;

// The list's texts of one record: date, bonus shares, rights shares,
// rights price and dividend.
using ExRightsRow = std::array<std::string, 5>;
ExRightsRow FormatExRightsRow(const ExRightsRecord168& record);
// The yyyymmdd date a chosen date stands for: a value above today's date is
// a packed minute-bar time (year << 20 | month << 16 | day << 11 | ...).
int32_t ExRightsTargetDate(int32_t chosen, int32_t today);
// The first row whose date is nearest to the date; -1 without records.
int NearestExRightsRow(const ExRightsRecord168* records, int count, int32_t date);

class CCQDataDlg : public QDialog {
  Q_OBJECT

 public:
  CCQDataDlg(const ExRightsRecord168* records, int count, const StockEntry31& stock, QWidget* parent = nullptr);

  // A yyyymmdd date or a packed minute-bar time; 0 until the caller sets it.
  void SetSelectDate(int32_t date) { m_nSelectDate = date; }
  // Fills the list; runs once, when the dialog is first shown.
  void InitDialog();
  QTreeWidget* GetList() const { return m_List; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int32_t m_nSelectDate = 0;
  int m_nCount = 0;
  const ExRightsRecord168* m_pRecords;  // the caller's
  StockEntry31 m_Stock;
  QTreeWidget* m_List;
  QLabel* m_Label;
  bool m_bFilled = false;
};
