/*
 * Builds the page's controls, fills them from config.ini and turns each user action into a call on
 * the owner, which applies and keeps the value; the code here only reads the file. The constructor
 * makes and connects the controls, and OnInitDialog then gives them their stored state. The
 * handlers read the current choice back from the widgets, so no second copy of it is held. Without
 * an owner they still correct the edits but pass nothing on.
 */
#include "quillon/uikit/OthRealUIOptDlg.h"

#include "platform/qt/FindControl.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/uikit/PageSecondsEdit.h"
#include "platform/qt/WidgetKit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr CBaseUIOptDlg::ColourSetting kColours[] = {
    {1008, 22, "涨"},         {1007, 24, "平"},     {1009, 23, "跌"},     {1077, 31, "提示牌边框"},
    {1073, 33, "表格文字"},   {1074, 42, "时间文字"}, {1078, 53, "分隔线"}, {1079, 32, "报价牌分隔线"},
};
constexpr CBaseUIOptDlg::FontSetting kFonts[] = {
    {1091, 1092, 1093, 1094, 1095, 3, "报价牌"},
    {1096, 1097, 1098, 1099, 1100, 8, "明细分价表"},
};
enum : int { kPlainAxis = 0, kPercentAxis = 1 };
constexpr int kMaxPercentRange = 100;

template <typename Control>
Control* Make(QWidget* parent, int id, const char* text) {
  return platform::MakeControl<Control>(parent, id, QString::fromUtf8(text));
}

}  // namespace

COthRealUIOptDlg::COthRealUIOptDlg(CFontColor& scheme, QWidget* view, COthRealUIOptOwner* owner, std::string programFolder,
                                   QWidget* parent)
    : CBaseUIOptDlg(IDD, scheme, view, parent), owner_(owner), programFolder_(std::move(programFolder)) {
  setWindowTitle(QStringLiteral("其他界面"));
  ShowSchemeNameOnly();
  auto* colours = new QGridLayout;
  // The counts given here and for the fonts are the lengths of the two tables; a row added to a
  // table needs its count raised too.
  AddColourButtons(kColours, 8, colours, 4);
  auto* fonts = new QGridLayout;
  AddFontRows(kFonts, 2, fonts, 0);
  panel_ = Make<QCheckBox>(this, IDC_PRICE_PANEL, "显示报价牌");
  drawScale_ = Make<QCheckBox>(this, IDC_DRAW_SCALE, "显示买卖比例图");
  auto* axis = new QGroupBox(QStringLiteral("纵坐标类型"), this);
  plain_ = Make<QRadioButton>(axis, IDC_AXIS_PLAIN, "标准");
  percentAxis_ = Make<QRadioButton>(axis, IDC_AXIS_PERCENT, "百分比");
  logAxis_ = Make<QRadioButton>(axis, IDC_AXIS_LOG, "对数");
  // The logarithmic choice cannot be picked: OnDisplayChange has no case for it and would pass on
  // only the panel state.
  logAxis_->hide();
  logAxis_->setEnabled(false);
  percent_ = platform::MakeControl<QLineEdit>(axis, IDC_PERCENT);
  // The validator lets 0 and 100 through; OnDisplayChange then replaces either with 10.
  percent_->setValidator(new QIntValidator(0, kMaxPercentRange, percent_));
  auto* axisRow = new QHBoxLayout(axis);
  for (QWidget* control : std::initializer_list<QWidget*>{plain_, percentAxis_, logAxis_, percent_})
    axisRow->addWidget(control);
  axisRow->addWidget(new QLabel(QStringLiteral("%"), axis));

  // The cast is unchecked, so the base constructor must already have installed a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->addLayout(colours);
  layout->addLayout(fonts);
  layout->addWidget(panel_);
  layout->addWidget(drawScale_);
  layout->addWidget(axis);
  // The page-turn interval is kept but not offered on the page.
  seconds_ = CPageSecondsEdit::AddHidden(this, layout);
  layout->addStretch();

  // clicked comes from the user and not from setChecked, so filling the controls in OnInitDialog
  // does not call the owner.
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{panel_, plain_, percentAxis_, logAxis_})
    connect(button, &QAbstractButton::clicked, this, [this] { OnDisplayChange(); });
  connect(percent_, &QLineEdit::editingFinished, this, [this] { OnDisplayChange(); });
  connect(drawScale_, &QCheckBox::clicked, this, [this] { OnDrawScale(); });
  connect(seconds_, &QLineEdit::editingFinished, this, [this] { OnPageSecondsChanged(); });
}

void COthRealUIOptDlg::OnInitDialog() {
  CBaseUIOptDlg::OnInitDialog();
  InitFontBoxes();
  LoadSettings();
  const CConfigIni config(programFolder_);
  panel_->setChecked(config.GetShowQuoteBoard() != 0);
  drawScale_->setChecked(config.GetDrawScale() != 0);
  const int axis = config.GetTrendAxisType();
  // A stored type other than 0 or 1 initially leaves both radios unchecked.
  plain_->setChecked(axis == kPlainAxis);
  percentAxis_->setChecked(axis == kPercentAxis);
  percent_->setText(QString::number(config.GetTrendPercent()));
  seconds_->SetSeconds(config.GetTrendPageDownCount());
  // Repeated after LoadSettings because the radios had not yet taken their stored state when it
  // ran.
  percent_->setEnabled(percentAxis_->isChecked());
}

// Reloads only what the base class handles; the panel, axis and interval are read in OnInitDialog.
void COthRealUIOptDlg::LoadSettings() {
  CBaseUIOptDlg::LoadSettings();
  percent_->setEnabled(percentAxis_->isChecked());
}

// Serves the panel check, the radios and the percent edit alike, so the panel state is sent again
// even when only the axis changed.
void COthRealUIOptDlg::OnDisplayChange() {
  if (owner_) owner_->ShowPricePanel(panel_->isChecked());
  if (plain_->isChecked()) {
    if (owner_) owner_->SetTrendAxis(kPlainAxis, 0);
    percent_->setEnabled(false);
    return;
  }
  if (!percentAxis_->isChecked()) return;
  // Empty or non-numeric text reads as 0 and so becomes 10, while 45 is passed on as typed.
  int percent = percent_->text().trimmed().toInt();
  if (percent < 1 || percent > 99) {
    percent = kDefaultPercent;
    percent_->setText(QString::number(percent));
  }
  if (owner_) owner_->SetTrendAxis(kPercentAxis, percent);
  percent_->setEnabled(true);
}

void COthRealUIOptDlg::OnDrawScale() {
  if (owner_) owner_->SetDrawScale(drawScale_->isChecked());
  // The owner call only sets the flag, so the redraw is requested here.
  if (QWidget* view = GetView()) view->update();
}

void COthRealUIOptDlg::OnPageSecondsChanged() {
  int seconds = 0;
  // A refused value has already been reported and put back by ReadSeconds, so the owner keeps its
  // former interval.
  if (!seconds_->ReadSeconds(seconds)) return;
  if (owner_) owner_->SetTrendPageDownCount(seconds);
}
