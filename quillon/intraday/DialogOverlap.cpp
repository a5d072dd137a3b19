/*
 * Edits the overlay list kept under one stock's code. SetMainStock loads the saved entries into
 * the picker, the adding paths extend that choice, and OnSaveOverlays turns the chosen lines back
 * into entries. The main stock must be set first, since its code selects the list to read and to
 * write.
 */
#include "quillon/intraday/DialogOverlap.h"

#include "platform/qt/MessageBox.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/uikit/DragListBoxEx.h"

#include <QLineEdit>

namespace {

// The markets whose stocks a typed code is looked up in.
constexpr int kMarkets[] = {0, 1};

// The settings entry of a chosen line "code,name,market".
bool EntryOfLine(const std::string& line, OverlayEntry& entry) {
  // For "600000,ABC,SH" first is 6 and second is 10, so the market name starts at 11. With fewer
  // than two commas second is npos and the line is refused.
  const size_t first = line.find(',');
  const size_t second = first == std::string::npos ? first : line.find(',', first + 1);
  if (second == std::string::npos) return false;
  entry = {MarketIdFromShortName(line.substr(second + 1)), line.substr(0, first)};
  return true;
}

}  // namespace

CDialogOverlap::CDialogOverlap(const MarketDirectory& directory, const std::string& programFolder, QWidget* parent)
    : CStockSelectDlg(directory, programFolder, parent, IDD), directory_(directory), file_(programFolder) {
  setWindowTitle(QStringLiteral("选择叠加股票"));
  chosenLabel_->setText(QStringLiteral("已选股票:(最多5只)"));
}

void CDialogOverlap::SetMainStock(const StockEntry31& stock) {
  mainStock_ = stock;
  picker_.ClearChosen();
  std::vector<StockEntry31> stocks;
  for (const OverlayEntry& entry : file_.Read(mainStock_.key.code)) {
    StockEntry31 found;
    // An entry the directory does not know is dropped here, so a later save writes the list
    // without it.
    if (directory_.FindStockByCode(found, entry.code, entry.market)) stocks.push_back(found);
  }
  AddStocks(stocks);
  input_->setFocus();
}

void CDialogOverlap::OnAdd() {
  if (IsFull()) return;
  CStockSelectDlg::OnAdd();
}

void CDialogOverlap::OnAddByText() {
  const std::string code = input_->text().trimmed().toStdString();
  StockEntry31 stock;
  // Market 0 is tried first and a match ends the search. The box is cleared even when the list is
  // full, while an unknown code stays in it.
  for (int market : kMarkets) {
    if (!directory_.FindStockByCode(stock, code, market)) continue;
    if (!IsFull()) AddStocks({stock});
    input_->clear();
    return;
  }
}

void CDialogOverlap::OnSaveOverlays() {
  std::vector<OverlayEntry> entries;
  for (const std::string& line : picker_.GetChosen()) {
    OverlayEntry entry;
    if (EntryOfLine(line, entry)) entries.push_back(entry);
  }
  // A list that cannot be written keeps the dialog open with the choice.
  if (!file_.Write(mainStock_.key.code, entries)) {
    platform::MessageBox(this, kOverlaySaveFailedText, {}, platform::MB_ICONWARNING);
    return;
  }
  accept();
}
