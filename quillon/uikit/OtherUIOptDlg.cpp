/*
 * Shows the stored tab style and page-turn interval and passes changes on. LoadSettings fills the
 * controls, first from OnInitDialog and again on a reload. A click on the style check updates the
 * tab colour buttons, then goes to the owner's tab strip or, if there is none, straight to
 * config.ini. The interval goes to the owner only.
 */
#include "quillon/uikit/OtherUIOptDlg.h"

#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/uikit/ColorButton.h"
#include "quillon/uikit/PageSecondsEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr CBaseUIOptDlg::ColourSetting kScrollColours[] = {
    {1017, 60, "边框"}, {1016, 59, "按钮边框"}, {1015, 58, "焦点颜色"}, {1014, 57, "按钮颜色"}};
// EnableTabColours walks this table too, so a colour added here also follows the style check.
constexpr CBaseUIOptDlg::ColourSetting kTabColours[] = {
    {1021, 45, "常规文字"}, {1020, 46, "边框"}, {1018, 47, "选中文字"}, {1019, 48, "选中背景"}};
// The stored tab style: 1 the first (coloured) style, 2 the second.
constexpr int kFirstTabStyle = 1, kSecondTabStyle = 2;

}  // namespace

COtherUIOptDlg::COtherUIOptDlg(CFontColor& scheme, QWidget* view, COtherUIOptOwner* owner, std::string programFolder,
                               QWidget* parent)
    : CBaseUIOptDlg(IDD, scheme, view, parent), owner_(owner), programFolder_(std::move(programFolder)) {
  setWindowTitle(QStringLiteral("其它界面"));
  ShowSchemeNameOnly();
  auto* scroll = new QGroupBox(QStringLiteral("滚动条设置"), this);
  AddColourButtons(kScrollColours, 4, new QGridLayout(scroll), 2);
  auto* tabs = new QGroupBox(QStringLiteral("标签页设置"), this);
  auto* tabGrid = new QGridLayout(tabs);
  AddColourButtons(kTabColours, 4, tabGrid, 2);
  tabStyle_ = platform::MakeControl<QCheckBox>(this, IDC_TAB_STYLE, QStringLiteral("标签页风格"));
  tabGrid->addWidget(tabStyle_, 2, 0, 1, 4);
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->addWidget(scroll);
  layout->addWidget(tabs);
  // The page-turn interval is kept but not offered on the page.
  seconds_ = CPageSecondsEdit::AddHidden(this, layout);
  layout->addStretch();
  connect(tabStyle_, &QCheckBox::clicked, this, [this] { OnTabStyle(); });
  connect(seconds_, &QLineEdit::editingFinished, this, [this] { OnPageSecondsChanged(); });
}

void COtherUIOptDlg::OnInitDialog() {
  CBaseUIOptDlg::OnInitDialog();
  LoadSettings();
}

void COtherUIOptDlg::LoadSettings() {
  CBaseUIOptDlg::LoadSettings();
  const CConfigIni config(programFolder_);
  // Any stored value but 2 shows as the first style, so 0 appears checked just as 1 does.
  tabStyle_->setChecked(config.GetTabObjExStyle() != kSecondTabStyle);
  seconds_->SetSeconds(config.GetQuotePageDownCount());
  // setChecked does not emit clicked, so OnTabStyle has not run and the buttons must be matched to
  // the check here.
  EnableTabColours();
}

void COtherUIOptDlg::EnableTabColours() {
  for (const ColourSetting& setting : kTabColours)
    if (CColorButton* button = GetColourButton(setting.id)) button->setEnabled(tabStyle_->isChecked());
}

void COtherUIOptDlg::OnTabStyle() {
  const bool firstStyle = tabStyle_->isChecked();
  EnableTabColours();
  // The owner's flag means the second style, the reverse of the check: a checked box sends false,
  // or stores 1 when the owner is null or has no strip. A successful owner call ends here because
  // the owner stores the style itself.
  if (owner_ && owner_->SetTabStyle(!firstStyle)) return;
  if (!CConfigIni(programFolder_).SetTabObjExStyle(firstStyle ? kFirstTabStyle : kSecondTabStyle))
    platform::MessageBox(this, "标签风格设置无法保存到config.ini。", {}, platform::MB_OK | platform::MB_ICONERROR);
}

void COtherUIOptDlg::OnPageSecondsChanged() {
  int seconds = 0;
  if (!seconds_->ReadSeconds(seconds)) return;
  // ReadSeconds yields only 0 or 10 to 1000, which are values the owner accepts.
  if (owner_) owner_->SetPageDownSeconds(seconds);
}
