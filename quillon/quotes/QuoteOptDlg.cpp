/*
 * Edits the look of the quote table and the default quote page, with changes leaving by three
 * routes. Colours and font go through ApplyChanges, which writes the controls' whole state into
 * the scheme and then makes the table redraw. Grid lines go straight to the table through
 * OnGridLines. The market and class combos go to config.ini through OnBoardChosen and SaveBoard.
 * The constructor makes and wires the controls, and OnInitDialog has to run before they hold the
 * stored values.
 */
#include "quillon/quotes/QuoteOptDlg.h"

#include "platform/Profile.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/quotes/QuoteTable.h"
#include "quillon/uikit/ButtonEx.h"
#include "quillon/uikit/ColorButton.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/FontPreviewCombo.h"
#include "quillon/uikit/SchemeFonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

constexpr int kTableFont = 6;
// The weight that reads as bold: a 700 font shows the button pressed, a 600 font does not.
constexpr int kBold = 700;
// Scheme colours that the signed-value drawers keep copies of.
constexpr int kUpColour = 22, kDownColour = 23, kFlatColour = 24;
constexpr const char* kBoardSection = "BoardSet";

CButtonEx* LatchButton(const char* text, int id, QWidget* parent) {
  auto* button = platform::MakeControl<CButtonEx>(parent, id);
  button->setText(QString::fromUtf8(text));
  return button;
}

}  // namespace

// The order matters beyond the layout, because EnableLineColours reaches the vertical and
// horizontal line colours as entries 12 and 13.
const std::array<CQuoteOptDlg::ColourControl, 15> CQuoteOptDlg::kColourControls = {{
    {1003, 44, "股票代码"},
    {1004, 43, "股票名称"},
    {1008, kUpColour, "升"},
    {1009, kDownColour, "跌"},
    {1007, kFlatColour, "平"},
    {1005, 40, "成交量"},
    {1006, 41, "成交金额"},
    {1002, 56, "其它颜色"},
    {1010, 38, "表头"},
    {1011, 36, "选中颜色"},
    {1012, 61, "闪动颜色"},
    {1013, 0, "背景颜色"},
    {IDC_VLINE_COLOUR, 35, "纵线颜色"},
    {IDC_HLINE_COLOUR, 34, "横线颜色"},
    {1085, 37, "表格外框"},
}};

CQuoteOptDlg::CQuoteOptDlg(CFontColor& scheme, CQuoteTable* table, QWidget* view, const MarketDirectory& directory,
                           std::string programFolder, QWidget* parent)
    : CBaseUIOptDlg(IDD, scheme, view, parent), table_(table), directory_(directory),
      programFolder_(std::move(programFolder)) {
  auto* colours = new QGridLayout;
  for (std::size_t i = 0; i < kColourControls.size(); ++i) {
    const ColourControl& control = kColourControls[i];
    auto* button = platform::MakeControl<CColorButton>(this, control.id);
    colourButtons_[i] = button;
    // Three buttons to a row, each taking two grid columns. Entry 7 puts its label at row 2,
    // column 2 and its button at column 3.
    const int row = static_cast<int>(i) / 3, column = static_cast<int>(i) % 3 * 2;
    colours->addWidget(new QLabel(QString::fromUtf8(control.label), this), row, column);
    colours->addWidget(button, row, column + 1);
  }
  face_ = platform::MakeControl<CFontPreviewCombo>(this, IDC_FONT_FACE);
  size_ = platform::MakeControl<QComboBox>(this, IDC_FONT_SIZE);
  bold_ = LatchButton("&B", IDC_BOLD, this);
  underline_ = LatchButton("&U", IDC_UNDERLINE, this);
  italic_ = LatchButton("&I", IDC_ITALIC, this);
  hlines_ = platform::MakeControl<QCheckBox>(this, IDC_HLINES, QStringLiteral("横线"));
  vlines_ = platform::MakeControl<QCheckBox>(this, IDC_VLINES, QStringLiteral("纵线"));
  market_ = platform::MakeControl<QComboBox>(this, IDC_MARKET);
  class_ = platform::MakeControl<QComboBox>(this, IDC_CLASS);

  auto* font = new QHBoxLayout;
  font->addWidget(new QLabel(QStringLiteral("表格文字"), this));
  for (QWidget* control : std::initializer_list<QWidget*>{face_, size_, bold_, underline_, italic_})
    font->addWidget(control);
  auto* lines = new QHBoxLayout;
  lines->addWidget(hlines_);
  lines->addWidget(vlines_);
  auto* board = new QGroupBox(QStringLiteral("缺省报价页"), this);
  auto* boardRow = new QHBoxLayout(board);
  boardRow->addWidget(market_);
  boardRow->addWidget(class_);
  // Relies on the base constructor having installed a QVBoxLayout, to which the page's sections
  // are appended.
  auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
  layout->addLayout(colours);
  layout->addLayout(font);
  layout->addLayout(lines);
  layout->addWidget(board);

  // A colour chosen in a button's popup applies at once.
  for (CColorButton* button : colourButtons_)
    connect(button, &CColorButton::SelEndOk, this, [this] { ApplyChanges(); });
  // toggled also fires when code changes the tick, which is why LoadSettings blocks these signals.
  connect(hlines_, &QCheckBox::toggled, this, [this] { OnGridLines(); });
  connect(vlines_, &QCheckBox::toggled, this, [this] { OnGridLines(); });
  connect(bold_, &QPushButton::clicked, this, [this] { OnBold(); });
  connect(underline_, &QPushButton::clicked, this, [this] { OnUnderline(); });
  connect(italic_, &QPushButton::clicked, this, [this] { OnItalic(); });
  // activated fires for a user's choice and not for setCurrentIndex, so filling the combos does
  // not write config.ini.
  connect(market_, &QComboBox::activated, this, [this] { OnMarketChange(); });
  connect(class_, &QComboBox::activated, this, [this] { OnClassChange(); });
}

std::string CQuoteOptDlg::ConfigPath() const { return GetConfigIniPath(programFolder_); }

void CQuoteOptDlg::OnInitDialog() {
  CBaseUIOptDlg::OnInitDialog();
  // The face and size lists are filled before LoadSettings, which looks the scheme's font up in
  // them.
  face_->Init();
  size_->clear();
  for (int size = 8; size <= 72; ++size) size_->addItem(QString::number(size));
  size_->setCurrentIndex(0);
  LoadSettings();
  FillMarketCombo();
}

// An id without a button gives 0, which as a colour is black.
COLORREF CQuoteOptDlg::GetColour(int id) const {
  for (std::size_t i = 0; i < kColourControls.size(); ++i)
    if (kColourControls[i].id == id) return colourButtons_[i]->GetColor();
  return 0;
}

// Changes the button; the scheme takes the colour when ApplyChanges runs. An unknown id is
// ignored.
void CQuoteOptDlg::SetColour(int id, COLORREF colour) {
  for (std::size_t i = 0; i < kColourControls.size(); ++i)
    if (kColourControls[i].id == id) colourButtons_[i]->SetColor(colour);
}

// A line's colour can be edited while that line is ticked. LoadSettings calls this itself because
// its blocked signals do not.
void CQuoteOptDlg::EnableLineColours() {
  colourButtons_[12]->setEnabled(vlines_->isChecked());
  colourButtons_[13]->setEnabled(hlines_->isChecked());
}

void CQuoteOptDlg::LoadSettings() {
  for (std::size_t i = 0; i < kColourControls.size(); ++i) {
    // The signed-value colours come from the drawers' copies.
    const int scheme = kColourControls[i].scheme;
    colourButtons_[i]->SetColor(scheme == kUpColour     ? GetScheme().RiseColor()
                                : scheme == kDownColour ? GetScheme().FallColor()
                                : scheme == kFlatColour ? GetScheme().FlatColor()
                                                        : GetScheme().GetColor(scheme));
  }
  const unsigned style = table_ ? table_->GetStyle() : 0;
  // Without the blockers, ticking the first box would run OnGridLines while the second still held
  // its old state, and the table would take that mixture.
  const QSignalBlocker blockH(hlines_), blockV(vlines_);
  hlines_->setChecked((style & kTableHLines) != 0);
  vlines_->setChecked((style & kTableVLines) != 0);
  EnableLineColours();
  const LOGFONT* font = GetScheme().GetFont(kTableFont);
  if (!font) return;
  const QString face = QString::fromStdString(GetFaceName(*font));
  // A face missing from the list is appended, so the lookup below finds an index. The size is
  // treated alike: a font of 80 lies outside 8 to 72 and is added at the end.
  if (face_->findText(face) < 0) face_->addItem(face);
  face_->setCurrentIndex(face_->findText(face));
  // The scheme keeps the height negative, so -12 is shown as 12.
  const QString size = QString::number(std::abs(font->lfHeight));
  if (size_->findText(size) < 0) size_->addItem(size);
  size_->setCurrentIndex(size_->findText(size));
  bold_->SetPushed(font->lfWeight == kBold);
  underline_->SetPushed(font->lfUnderline != 0);
  italic_->SetPushed(font->lfItalic != 0);
}

// Writes the full set of colours and the font whichever control changed, so the controls must be
// loaded before this is called.
void CQuoteOptDlg::ApplyChanges() {
  for (std::size_t i = 0; i < kColourControls.size(); ++i)
    GetScheme().SetColor(kColourControls[i].scheme, colourButtons_[i]->GetColor());
  const std::string face = face_->currentText().toStdString();
  const int size = size_->currentText().toInt();
  // Text that is no number converts to 0. An empty face or such a size leaves the scheme's font as
  // it was.
  if (!face.empty() && size > 0) {
    // Bold is 1, italic 2 and underline 4, so bold with underline gives 5. The negative height
    // asks for character height rather than cell height.
    const int style = (bold_->IsPushed() ? 1 : 0) | (italic_->IsPushed() ? 2 : 0) | (underline_->IsPushed() ? 4 : 0);
    std::unique_ptr<LOGFONT> font = CreateSchemeFont(face.c_str(), -size, style);
    if (font) GetScheme().SetFont(kTableFont, font);
  }
  CBaseUIOptDlg::ApplyChanges();
  // The table reloads last, once the scheme holds the new colours and font.
  if (table_) {
    table_->ReloadColors();
    table_->InvalidateLayout();
    table_->Invalidate(true);
  }
}

// The button flips first because ApplyChanges reads its pushed state to build the font.
void CQuoteOptDlg::ToggleStyle(CButtonEx* button) {
  button->SetPushed(!button->IsPushed());
  ApplyChanges();
}

void CQuoteOptDlg::OnGridLines() {
  // The lines show as ticked either way; the user learns they will not be
  // there at the next start.
  if (table_ && !table_->SetGridLines(hlines_->isChecked(), vlines_->isChecked(), true)) {
    platform::MessageBox(this, "表格线设置无法保存到Table.ini。", {}, platform::MB_OK | platform::MB_ICONERROR);
  }
  EnableLineColours();
}

void CQuoteOptDlg::FillMarketCombo() {
  market_->clear();
  for (int m = 0; m < directory_.GetMarketCount(); ++m)
    if (const MarketTable* market = directory_.GetMarketAt(m)) market_->addItem(QString::fromStdString(market->GetName()));
  const CIniFile config(ConfigPath());
  const int named = market_->findText(QString::fromStdString(config.ReadString("Type", kBoardSection, "")));
  // A missing or unknown name selects the last market; with no markets this is -1, no selection.
  // Selecting here does not raise activated, so the class list is filled by a direct call.
  market_->setCurrentIndex(named >= 0 ? named : market_->count() - 1);
  FillClassCombo();
}

void CQuoteOptDlg::FillClassCombo() {
  class_->clear();
  const MarketTable* market = directory_.GetMarketAt(market_->currentIndex());
  for (int c = 0; market && c < market->GetClassCount(); ++c) {
    const StockTable* table = market->GetStockTableAt(c);
    // A class without a table still gets a blank entry, which keeps combo positions equal to class
    // indexes. SaveBoard passes over a blank choice.
    class_->addItem(QString::fromStdString(table ? table->GetName() : std::string()));
  }
  const CIniFile config(ConfigPath());
  // The saved class name is looked up in whichever market is selected now. If that market has no
  // class of the name, its first class is chosen.
  const int named = class_->findText(QString::fromStdString(config.ReadString("Block", kBoardSection, "")));
  class_->setCurrentIndex(named >= 0 ? named : 0);
}

void CQuoteOptDlg::OnMarketChange() {
  // The classes are refilled before saving; otherwise the new market would be stored with a class
  // of the old one.
  FillClassCombo();
  OnBoardChosen();
}

bool CQuoteOptDlg::SaveBoard() {
  const QString market = market_->currentText(), block = class_->currentText();
  if (market_->currentIndex() < 0 || class_->currentIndex() < 0 || market.isEmpty() || block.isEmpty()) return true;
  // Both keys go into one set of changes, and Commit's result decides whether the caller reports a
  // failure.
  platform::ProfileChanges config(ConfigPath());
  config.WriteString(kBoardSection, "Block", block.toStdString());
  config.WriteString(kBoardSection, "Type", market.toStdString());
  return config.Commit();
}

void CQuoteOptDlg::OnBoardChosen() {
  if (SaveBoard()) return;
  // The combos go back to the board config.ini still names, so that the
  // page never shows a choice the home page will not restore.
  platform::MessageBox(this, kSaveBoardFailedText, {}, platform::MB_ICONWARNING);
  // Rereads config.ini and refills the class combo too. It does not raise activated, so no second
  // save follows.
  FillMarketCombo();
}
