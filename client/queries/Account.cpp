/*
 * Shows a customer's funds, security positions and fund shares in three lists and starts orders,
 * cost changes, prints and exports from them. The funds and fund-share lists are rebuilt straight
 * from the document's tables. Positions go through positionRows_, a copy the page sorts itself,
 * and row n of the positions list must stay row n of that copy, because colours, selection and
 * orders look it up by row number. Buttons, keys and menus end in Sell, Buy or ModifyCost, which
 * ignore a negative row. LayOut measures the count text and asks for fund shares, so it runs again
 * after either changes.
 */
#include "client/queries/Account.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidgetItem>

#include <algorithm>

#include "client/queries/AccountFigures.h"
#include "client/queries/ModifyCostDlg.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/ColorLabel.h"
#include "client/widgets/ReportHeaderCtrl.h"
#include "client/widgets/SkinKit.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/QmvButton.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr int kLabelFontTenths = 110;
constexpr int kLabelFontWeight = 300;
constexpr int kButtonWidth = 75;
constexpr int kFundsLabelWidth = 80;
// Where the positions list starts, and the line the count text takes above
// it when there is no room beside the buttons.
constexpr int kPositionsTop = 150;
constexpr int kLineHeight = 22;
constexpr int kThirdBoardMarket = '6';

constexpr char kNoSelectionText[] = "请选中一条股份记录";
// Both print titles keep two %s slots in the same order, since PrintTitle is handed either of
// them.
constexpr char kPrintFundsTitle[] =
    "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n   ****** 您的资金查询结果为 ******\r\n"
    "岚曜证券%s,资金账号:%s";
constexpr char kPrintPositionsTitle[] =
    "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n   ****** 您的股份查询结果为 ******\r\n"
    "岚曜证券%s,资金账号:%s";
// Account and code columns keep their leading zeros in a workbook.
constexpr int kTextColumns[] = {0, 1};

// The positions list colours a row by its profit sign, not by its texts.
class CPositionsListCtrl final : public CSortReportListCtrl {
 public:
  using CSortReportListCtrl::CSortReportListCtrl;
  // Names the grandparent explicitly, which passes over the colour rule of CSortReportListCtrl.
  // The sign comes from the callback the page registers with SetProfitSign.
  QColor RowTextColour(int row) const override { return CReportListCtrl::RowTextColour(row); }
};

}  // namespace

// MakeLabel and MakeButton already run in the initialisers and use owner_, which works because the
// CRequestPage base is built first. positionRows_ is declared after the controls, so code that
// reads it may be connected in the body but not called from an initialiser.
CAccount::CAccount(CPageServices& owner, QWidget* parent)
    : CRequestPage(owner, parent),
      fundsLabel_(MakeLabel(kFundsLabelId, "资金查询")),
      positionsLabel_(MakeLabel(kPositionsLabelId, "证券查询")),
      fundSharesLabel_(MakeLabel(kFundSharesLabelId, "开放式基金查询")),
      funds_(platform::MakeControl<CSortReportListCtrl>(this, kFundsListId)),
      positions_(platform::MakeControl<CPositionsListCtrl>(this, kPositionsListId)),
      fundShares_(platform::MakeControl<CSortReportListCtrl>(this, kFundSharesListId)),
      print_(MakeButton(kPrintButtonId, "打印...")),
      fundsExport_(MakeButton(kFundsExportId, "资金导出")),
      positionsExport_(MakeButton(kPositionsExportId, "证券导出")),
      modifyCost_(MakeButton(kModifyCostId, "修改成本")),
      sell_(MakeButton(kSellId, "卖出")),
      buy_(MakeButton(kBuyId, "买入")) {
  for (CSortReportListCtrl* list : {funds_, positions_, fundShares_}) StyleList(*list);
  // The page sorts its own copy of the positions.
  positions_->SetSortable(false);
  // With the list's own sorting off, the header must still be clickable, or sectionClicked would
  // not be sent and OnPositionsHeaderClick would not run.
  positions_->Header().setSectionsClickable(true);
  // SelectedPosition takes the first selected item as the answer, so two rows must not be selected
  // at once.
  positions_->setSelectionMode(QAbstractItemView::SingleSelection);
  positions_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The lambda looks the row up when it is called, so colours follow the copy after a sort or
  // refill without being set again.
  positions_->SetProfitSign([this](int row) { return GetRowProfitSign(row); });
  // The filter lets the page see the list's key presses before the list does; eventFilter picks
  // Enter out of them.
  positions_->installEventFilter(this);
  fundSharesLabel_->hide();
  fundShares_->hide();

  connect(&positions_->Header(), &QHeaderView::sectionClicked, this, &CAccount::OnPositionsHeaderClick);
  // The slot takes fewer arguments than the signal sends, and Qt drops the rest. The double click
  // and the context menu therefore work from the selection, not from the item or point they were
  // given.
  connect(positions_, &QTreeWidget::itemDoubleClicked, this, &CAccount::OnPositionDoubleClick);
  connect(positions_, &QWidget::customContextMenuRequested, this, &CAccount::OnPositionsMenu);
  connect(print_, &QPushButton::clicked, this, &CAccount::OnPrintButton);
  connect(fundsExport_, &QPushButton::clicked, this, [this] { ExportList(*funds_, "资金明细", kTextColumns); });
  connect(positionsExport_, &QPushButton::clicked, this,
          [this] { ExportList(*positions_, "股票明细", kTextColumns); });
  connect(modifyCost_, &QPushButton::clicked, this, &CAccount::OnModifyCostButton);
  connect(sell_, &QPushButton::clicked, this, &CAccount::OnSellButton);
  connect(buy_, &QPushButton::clicked, this, &CAccount::OnBuyButton);
}

CColorLabel* CAccount::MakeLabel(int id, const char* text) {
  auto* label = platform::MakeControl<CColorLabel>(this, id, owner_.Skinned());
  label->SetLabelFont(kLabelFontTenths, kLabelFontWeight, false, false, "");
  SetLabelText(*label, text);
  return label;
}

// Keeps the plain text and the text given to SetLabel equal. LayOut decides on the plain text of
// positionsLabel_, so a count set by another way could be measured wrongly.
void CAccount::SetLabelText(CColorLabel& label, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  label.setText(shown);
  label.SetLabel(kStatusColour, palette().color(QPalette::Button), shown, 0);
}

QPushButton* CAccount::MakeButton(int id, const char* text) {
  auto* button = widgets::MakeButton(this, QString::fromUtf8(text), id, owner_.Skinned());
  // The buttons need one common width: LayOut reads it from print_ alone and places the other five
  // by it.
  button->resize(kButtonWidth, 22);
  return button;
}

void CAccount::Show(shell::PageShow what) {
  if (what == shell::PageShow::Funds) ShowFunds();
  if (what == shell::PageShow::Positions) ShowPositions();
}

// The fund-share message is handled here and answered with 0; other messages go on to the base
// page.
platform::LRESULT CAccount::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message != WM_FUNDSHARES_READY) return CRequestPage::WindowProc(message, wParam, lParam);
  OnFundSharesReady();
  return 0;
}

void CAccount::ShowFunds() {
  const CClientDoc& document = owner_.Document();
  // The sums are taken from the document and not from positionRows_, so this works before
  // ShowPositions has run and does not depend on the sort order.
  const queries::HoldingTotals totals =
      queries::SumHoldings(document.m_Positions.Bytes(), document.m_FundShares.Bytes());
  std::vector<std::vector<std::string>> rows;
  const std::span<const uint8_t> funds = document.m_Funds.Bytes();
  for (size_t i = 0; i < document.m_Funds.GetSize(); ++i) {
    // RowAt copies without a bounds check, so GetSize must count rows of sizeof(FundsRow) bytes.
    rows.push_back(queries::FundsCells(queries::RowAt<queries::FundsRow>(funds, i), totals));
  }
  FillList(*funds_, queries::kFundsColumns, rows);
  FocusInView(*positions_);
}

// The order of the steps matters: the copy is replaced before rows are filled from it, widths are
// fitted once the texts are there, and the label is set before LayOut measures it.
void CAccount::ShowPositions() {
  positionRows_.Replace(owner_.Document().m_Positions.Bytes());
  positions_->ResetColumns(queries::kPositionColumns, Qt::AlignRight);
  FillPositionRows();
  positions_->AutoSizeColumns();
  SetLabelText(*positionsLabel_, queries::PositionsCountText(positionRows_.Count()));
  // A longer count text may need a line of its own.
  LayOut(width(), height());
  FocusInView(*positions_);
}

// Rebuilds the whole list in the order of the copy. This is what keeps list rows and copy rows on
// the same numbers, so it has to follow a change of the copy's order or content.
void CAccount::FillPositionRows() {
  positions_->DeleteAllRows();
  const std::span<const shell::SecurityEntry> securities = owner_.SecurityTable();
  for (size_t row = 0; row < positionRows_.Count(); ++row) {
    std::vector<std::string> cells;
    for (int column = 0; column < queries::kPositionColumnCount; ++column) {
      cells.push_back(positionRows_.Cell(row, column, securities));
    }
    positions_->AddRow(cells);
  }
}

void CAccount::OnFundSharesReady() {
  const CResultTable& shares = owner_.Document().m_FundShares;
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 0; i < shares.GetSize(); ++i) {
    rows.push_back(queries::FundShareCells(queries::RowAt<queries::FundShareRow>(shares.Bytes(), i)));
  }
  FillList(*fundShares_, queries::kFundShareColumns, rows);
  SetLabelText(*fundSharesLabel_, queries::FundSharesCountText(rows.size()));
  ShowFunds();
  // LayOut also shows or hides the fund-share label and list, so an answer without rows takes them
  // off the page again.
  LayOut(width(), height());
  update();
}

int CAccount::GetRowProfitSign(int row) const {
  // After Replace the list can still hold its old rows until FillPositionRows runs. With five old
  // rows and two new ones, rows 2 to 4 answer kProfitZero here instead of reading past the copy.
  if (row < 0 || static_cast<size_t>(row) >= positionRows_.Count()) return queries::kProfitZero;
  return positionRows_.GetRowProfitSign(static_cast<size_t>(row));
}

void CAccount::OnPositionsHeaderClick(int column) {
  // SortBy refuses when the copy is empty, and then the arrow stays as it was. On success it has
  // already chosen the direction, so Ascending is read afterwards.
  if (!positionRows_.SortBy(column)) return;
  positions_->Header().SetSortArrow(column, positionRows_.Ascending());
  FillPositionRows();
  positions_->AutoSizeColumn(column);
}

int CAccount::SelectedPosition() const {
  const QList<QTreeWidgetItem*> selected = positions_->selectedItems();
  if (selected.isEmpty()) return -1;
  const int row = positions_->indexOfTopLevelItem(selected.front());
  // An item that is not found gives -1, which becomes a huge number as size_t, fails the
  // comparison and comes back as -1. A row beyond the copy ends the same way.
  return static_cast<size_t>(row) < positionRows_.Count() ? row : -1;
}

int CAccount::SelectedPositionOrPrompt() const {
  if (positionRows_.Count() == 0) return -1;
  const int row = SelectedPosition();
  if (row < 0) {
    // MessageBox wants a parent that is not const, hence the cast in this const method.
    platform::MessageBox(const_cast<CAccount*>(this), kNoSelectionText, "提示",
                         platform::MB_OK | platform::MB_ICONINFORMATION);
  }
  return row;
}

void CAccount::Sell(int row, bool byMarket) {
  if (row < 0) return;
  const bool thirdBoard = byMarket && positionRows_.Row(static_cast<size_t>(row)).market == kThirdBoardMarket;
  // The order page is given an index into the document's table, not the list row, as sorting may
  // have moved it: the document's row 2 can stand first on screen. DocumentIndex gives -1 when the
  // document no longer holds that row.
  owner_.SellPosition(thirdBoard,
                        positionRows_.DocumentIndex(static_cast<size_t>(row), owner_.Document().m_Positions.Bytes()));
}

void CAccount::Buy(int row) {
  if (row < 0) return;
  // Buying needs the code alone, so unlike Sell it does not look the row up in the document.
  owner_.BuyCode(std::string(trade::FieldView(positionRows_.Row(static_cast<size_t>(row)).code)));
}

void CAccount::ModifyCost(int row) {
  if (row < 0) return;
  CModifyCostDlg dialog(owner_, queries::CostChangeTargetOf(positionRows_.Row(static_cast<size_t>(row))), this);
  dialog.exec();
}

// Double click and Enter do nothing without a selection, because SelectedPosition gives -1 and
// Sell returns. The buttons can be pressed with no row selected, so they go through the method
// that prompts.
void CAccount::OnPositionDoubleClick() { Sell(SelectedPosition(), true); }
void CAccount::OnPositionEnter() { Sell(SelectedPosition(), false); }
void CAccount::OnSellButton() { Sell(SelectedPositionOrPrompt(), false); }
void CAccount::OnBuyButton() { Buy(SelectedPositionOrPrompt()); }
void CAccount::OnModifyCostButton() { ModifyCost(SelectedPositionOrPrompt()); }

void CAccount::OnContextCommand(int command) {
  // The selection is read when the command arrives, not when the menu opened.
  const int row = SelectedPosition();
  switch (command) {
    case kSellCommand: Sell(row, true); break;
    case kBuyCommand: Buy(row); break;
    case kCostCommand: ModifyCost(row); break;
    default: break;
  }
}

void CAccount::OnPositionsMenu() {
  if (SelectedPosition() < 0) return;
  QMenu menu(QStringLiteral("&Stock"), this);
  QAction* sell = menu.addAction(QStringLiteral("卖   出"));
  QAction* buy = menu.addAction(QStringLiteral("买入"));
  QAction* cost = menu.addAction(QStringLiteral("修改参考成本"));
  menu.setDefaultAction(sell);
  // exec waits for the choice and returns null when the menu is dismissed, which matches none of
  // the three actions.
  const QAction* chosen = menu.exec(QCursor::pos());
  if (chosen == sell) OnContextCommand(kSellCommand);
  if (chosen == buy) OnContextCommand(kBuyCommand);
  if (chosen == cost) OnContextCommand(kCostCommand);
}

void CAccount::OnPrintButton() {
  QMenu menu(QStringLiteral("&Print"), this);
  QAction* funds = menu.addAction(QStringLiteral("打印资金"));
  QAction* positions = menu.addAction(QStringLiteral("打印证券"));
  menu.setDefaultAction(funds);
  const QAction* chosen = menu.exec(QCursor::pos());
  if (chosen == funds) OnPrintCommand(kPrintFundsCommand);
  if (chosen == positions) OnPrintCommand(kPrintPositionsCommand);
}

void CAccount::OnPrintCommand(int command) {
  if (command == kPrintFundsCommand) PrintList(*funds_, PrintTitle(kPrintFundsTitle));
  if (command == kPrintPositionsCommand) PrintList(*positions_, PrintTitle(kPrintPositionsTitle));
}

bool CAccount::eventFilter(QObject* watched, QEvent* event) {
  if (watched == positions_ && event->type() == QEvent::KeyPress) {
    // The cast relies on the KeyPress check above it. Key_Return is the main key and Key_Enter the
    // one on the keypad.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnPositionEnter();
      // Returning true ends the event here, so the list does not act on Enter as well.
      return true;
    }
  }
  return CRequestPage::eventFilter(watched, event);
}

bool CAccount::HasFundShares() const { return owner_.Document().m_FundShares.GetSize() > 0; }

void CAccount::resizeEvent(QResizeEvent* event) {
  CRequestPage::resizeEvent(event);
  LayOut(width(), height());
}

// Places the controls in fixed rows, with buttons counted from the right edge. For cx = 800 and
// buttons of 75, print and modify cost start at 715, the two exports at 630, buy at 545 and sell
// at 460.
void CAccount::LayOut(int cx, int cy) {
  const int w = print_->width();
  // Wide enough for its title in the label's own, larger font.
  fundsLabel_->setGeometry(10, 10, kFundsLabelWidth, 20);
  print_->setGeometry(cx - w - 10, 6, w, 22);
  fundsExport_->setGeometry(cx - 2 * w - 20, 6, w, 22);
  funds_->setGeometry(0, 32, cx, 88);
  modifyCost_->setGeometry(cx - w - 10, 125, w, 22);
  positionsExport_->setGeometry(cx - 2 * w - 20, 125, w, 22);
  buy_->setGeometry(cx - 3 * w - 30, 125, w, 22);
  sell_->setGeometry(cx - 4 * w - 40, 125, w, 22);
  // The count text reaches up to the buttons. Where the page is too narrow
  // for the whole text beside them, it takes a line of its own below them
  // and the positions list starts one line lower, so that no button hides
  // the end of it.
  const int room = cx - 4 * w - 60;
  const bool ownLine = positionsLabel_->fontMetrics().horizontalAdvance(positionsLabel_->text()) > room;
  const int top = ownLine ? kPositionsTop + kLineHeight : kPositionsTop;
  if (ownLine) {
    positionsLabel_->setGeometry(10, kPositionsTop, std::max(90, cx - 20), 20);
  } else {
    positionsLabel_->setGeometry(10, 130, std::max(90, room), 20);
  }
  const bool shares = HasFundShares();
  // With fund shares the space below top is halved: cy = 550 and top = 150 give bottom = 350.
  // Without them the positions reach down to cy. On a page shorter than top, bottom equals top, so
  // the list gets height 0 and not a negative one.
  const int bottom = shares && cy > top ? (cy - top) / 2 + top : std::max(cy, top);
  positions_->setGeometry(0, top, cx, bottom - top);
  fundSharesLabel_->setGeometry(10, bottom + 5, std::max(90, cx - 20), 20);
  // The label above takes 25 of the lower half. With cy = 180 and top = 150, bottom is 165 and the
  // rest would be -10, so it is held at 0.
  fundShares_->setGeometry(0, bottom + 25, cx, std::max(0, cy - bottom - 25));
  fundSharesLabel_->setVisible(shares);
  fundShares_->setVisible(shares);
}
