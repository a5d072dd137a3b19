/*
 * Keeps three copies of the layout choices in step: the controls, the members and config.ini.
 * LoadSettings goes from the file to the members, and Fill from the members to the controls. A
 * click runs the other way: Apply reads the controls into the members, writes the file and has the
 * panel load its layout from there. The quote board and the page seconds go to the view directly.
 */
#include "quillon/techanalysis/TechLayoutOptDlg.h"

#include "platform/qt/MessageBox.h"
#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/techanalysis/TechOptionOwner.h"
#include "quillon/techanalysis/TechPanel.h"
#include "platform/qt/WidgetKit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Limits for a page turn that is on; 0, which turns it off, is accepted besides them.
constexpr int kMinimumSeconds = 10;
constexpr int kMaximumSeconds = 1000;

// Appends each new control to the layout, so the order of the calls is the order on the page. The
// caption must be UTF-8.
template <typename T>
T* Control(QWidget* parent, QLayout* layout, int id, const char* text) {
  auto* control = platform::MakeControl<T>(parent, id, QString::fromUtf8(text));
  layout->addWidget(control);
  return control;
}

}  // namespace

CTechLayoutOptDlg::CTechLayoutOptDlg(CTechOptionOwner& view, QWidget* parent) : QWidget(parent), view_(view) {
  auto* layout = new QVBoxLayout(this);
  showYAxisBox_ = Control<QCheckBox>(this, layout, 1043, "显示纵坐标");
  yAxisRightBox_ = Control<QCheckBox>(this, layout, 1073, "显示在右边");
  scaleValuesBox_ = Control<QCheckBox>(this, layout, 1078, "显示刻度值");
  auto* group = platform::MakeControl<QGroupBox>(this, 1081, QStringLiteral("K线图纵坐标类型"));
  auto* groupLayout = new QVBoxLayout(group);
  const char* typeNames[] = {"标准", "百分比", "对数"};
  for (int i = 0; i < 3; ++i) {
    typeButtons_[i] = Control<QRadioButton>(group, groupLayout, 1074 + i, typeNames[i]);
    // The buttons show the axis type that Fill selects but cannot be clicked.
    typeButtons_[i]->setEnabled(false);
  }
  layout->addWidget(group);
  stockNameBox_ = Control<QCheckBox>(this, layout, 1079, "显示股票名称");
  quoteBoardBox_ = Control<QCheckBox>(this, layout, 1042, "显示报价牌");
  auto* secondsLabel = new QLabel(QStringLiteral("每隔       秒自动翻页."), this);
  layout->addWidget(secondsLabel);
  secondsEdit_ = platform::MakeControl<QLineEdit>(this, 1121);
  // The validator only keeps the input numeric; the real limits are tested in OnSecondsChanged,
  // which can explain a refusal.
  secondsEdit_->setValidator(new QIntValidator(0, 99999, secondsEdit_));
  layout->addWidget(secondsEdit_);
  secondsLabel->hide();
  secondsEdit_->hide();
  auto* defaults = Control<QPushButton>(this, layout, 1002, "恢复默认");

  // These listen to clicked, which setChecked does not emit, so Fill can set the boxes without
  // storing anything.
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
           showYAxisBox_, yAxisRightBox_, scaleValuesBox_, stockNameBox_, typeButtons_[0], typeButtons_[1],
           typeButtons_[2]})
    connect(button, &QAbstractButton::clicked, this, &CTechLayoutOptDlg::Apply);
  // The quote board needs no new layout, so its click skips Apply and only tells the view.
  connect(quoteBoardBox_, &QAbstractButton::clicked, this, [this] {
    ReadControls();
    view_.ShowQuoteBoard(showQuoteBoard_ != 0);
  });
  connect(defaults, &QPushButton::clicked, this, &CTechLayoutOptDlg::RestoreDefaults);
  connect(secondsEdit_, &QLineEdit::editingFinished, this, &CTechLayoutOptDlg::OnSecondsChanged);
  // Comes last because Fill touches every control made above.
  LoadSettings();
}

void CTechLayoutOptDlg::LoadSettings() {
  if (!view_.GetPanel()) return;
  const CConfigIni config(view_.GetFrameFolder());
  showYAxis_ = config.GetShowYAxis();
  // Any position other than 1 counts as the left side.
  yAxisRight_ = config.GetYAxisPosition() == 1 ? 1 : 0;
  showScaleValues_ = config.GetShowYAxisScale();
  yAxisType_ = config.GetYAxisType();
  showStockName_ = config.GetShowStockName();
  showQuoteBoard_ = config.GetShowQuoteBoard();
  pageSeconds_ = config.GetTechPageDownCount();
  Fill();
}

void CTechLayoutOptDlg::Fill() {
  showYAxisBox_->setChecked(showYAxis_ != 0);
  yAxisRightBox_->setChecked(yAxisRight_ != 0);
  scaleValuesBox_->setChecked(showScaleValues_ != 0);
  stockNameBox_->setChecked(showStockName_ != 0);
  quoteBoardBox_->setChecked(showQuoteBoard_ != 0);
  // An unknown type falls back to the first button: 2 selects the third, 7 the first, so the index
  // stays in range.
  typeButtons_[yAxisType_ == 1 ? 1 : yAxisType_ == 2 ? 2 : 0]->setChecked(true);
  secondsEdit_->setText(QString::number(pageSeconds_));
  EnableAxisControls();
}

void CTechLayoutOptDlg::ReadControls() {
  showYAxis_ = showYAxisBox_->isChecked();
  yAxisRight_ = yAxisRightBox_->isChecked();
  showScaleValues_ = scaleValuesBox_->isChecked();
  showStockName_ = stockNameBox_->isChecked();
  showQuoteBoard_ = quoteBoardBox_->isChecked();
  // The buttons share one parent, so Qt keeps at most one checked; with none checked the type
  // stays as it was.
  for (int i = 0; i < 3; ++i)
    if (typeButtons_[i]->isChecked()) yAxisType_ = i;
  pageSeconds_ = secondsEdit_->text().toInt();
}

// A disabled box keeps its check mark, so hiding the axis does not lose the side or the scale
// choice.
void CTechLayoutOptDlg::EnableAxisControls() {
  yAxisRightBox_->setEnabled(showYAxisBox_->isChecked());
  scaleValuesBox_->setEnabled(showYAxisBox_->isChecked());
}

void CTechLayoutOptDlg::Apply() {
  ReadControls();
  EnableAxisControls();
  // The chain below stops at the first key that cannot be stored, and the keys after it are not
  // written in this call.
  CConfigIni config(view_.GetFrameFolder());
  // The panel reads its layout back from config.ini, so a choice the file
  // does not take is not shown either: the user is told.
  const bool stored = config.SetShowYAxis(showYAxis_) && config.SetYAxisPosition(yAxisRight_) &&
                      config.SetShowYAxisScale(showScaleValues_) && config.SetYAxisType(yAxisType_) &&
                      config.SetShowStockName(showStockName_);
  if (!stored) platform::MessageBox(this, "K线布局设置无法保存到config.ini。", {}, platform::MB_OK | platform::MB_ICONERROR);
  CTechPanel* panel = view_.GetPanel();
  if (!panel) return;
  // The options must be read before the panes are laid out, and the repaint comes after both.
  panel->ReadLayoutOptions();
  panel->LayoutPanes();
  view_.RepaintForOptions(false);
  view_.ShowQuoteBoard(showQuoteBoard_ != 0);
}

void CTechLayoutOptDlg::RestoreDefaults() {
  yAxisType_ = 0;
  pageSeconds_ = 0;
  showYAxis_ = yAxisRight_ = showScaleValues_ = showStockName_ = showQuoteBoard_ = 1;
  // Fill must run before Apply, which reads the controls back into the members and would otherwise
  // overwrite the defaults with the old choices.
  Fill();
  Apply();
}

void CTechLayoutOptDlg::OnSecondsChanged() {
  const int old = pageSeconds_;
  const int seconds = secondsEdit_->text().toInt();
  // 0, 10 and 1000 pass; 5 and 1001 are refused. On a refusal pageSeconds_ is untouched, the field
  // gets it back and the view is not told.
  if ((seconds > 0 && seconds < kMinimumSeconds) || seconds > kMaximumSeconds) {
    char text[96];
    std::snprintf(text, sizeof(text), "最小秒数为%d秒, 如不自动翻页请设为0秒.", kMinimumSeconds);
    platform::MessageBox(text, {}, platform::MB_OK);
    secondsEdit_->setText(QString::number(old));
    return;
  }
  pageSeconds_ = seconds;
  view_.SetPageDownSeconds(pageSeconds_);
}
