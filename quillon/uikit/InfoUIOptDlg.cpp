/*
 * Lists the colours and fonts this page edits in two tables and hands them to the base class,
 * which supplies the controls.
 */
#include "quillon/uikit/InfoUIOptDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Control id first, then colour index in the scheme: an edit of button 1088 changes colour 49.
constexpr CBaseUIOptDlg::ColourSetting kColours[] = {
    {1089, 39, "表格标题"}, {1074, 42, "时间文字"}, {1082, 56, "表格文字"}, {1088, 49, "信息文字"}};
constexpr CBaseUIOptDlg::FontSetting kFonts[] = {
    {1083, 1084, 1085, 1086, 1087, 10, "表格文字"},
    {1035, 1036, 1037, 1038, 1039, 9, "信息文字"},
};

}  // namespace

CInfoUIOptDlg::CInfoUIOptDlg(CFontColor& scheme, QWidget* view, QWidget* parent)
    : CBaseUIOptDlg(IDD, scheme, view, parent) {
  setWindowTitle(QStringLiteral("界面设置"));
  auto* colours = new QGridLayout;
  // The 4 is the number of rows in kColours and has to follow it.
  AddColourButtons(kColours, 4, colours, 2);
  auto* fonts = new QGridLayout;
  AddFontRows(kFonts, 2, fonts, 0);
  // Tables inside information texts line up only in an even-sized 宋体.
  auto* note = new QLabel(QStringLiteral("提醒：信息文字字体最好取\"宋体\", 字体大小可取偶数,\n否则信息文字内表格将显示不正常!"),
                          this);
  // The cast is unchecked, so the base constructor must already have installed a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->addLayout(colours);
  layout->addLayout(fonts);
  layout->addWidget(note);
  layout->addStretch();
}

void CInfoUIOptDlg::OnInitDialog() {
  CBaseUIOptDlg::OnInitDialog();
  InitFontBoxes();
  LoadSettings();
}


