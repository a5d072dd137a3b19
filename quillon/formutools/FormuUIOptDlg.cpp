/*
 * Builds the option page from a table that pairs each colour button with a scheme colour, then
 * loads the settings once the base has initialised the page.
 */
#include "quillon/formutools/FormuUIOptDlg.h"

#include "quillon/uikit/FontColor.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

constexpr CBaseUIOptDlg::ColourSetting kLineColours[CFormuUIOptDlg::kLines] = {
    {1015, 12, "指标线1"},  {1016, 13, "指标线2"},  {1017, 14, "指标线3"},  {1018, 15, "指标线4"},
    {1019, 16, "指标线5"},  {1020, 17, "指标线6"},  {1021, 18, "指标线7"},  {1022, 19, "指标线8"},
    {1023, 20, "指标线9"},  {1024, 21, "指标线10"}, {1025, 66, "指标线11"}, {1026, 67, "指标线12"},
    {1027, 68, "指标线13"}, {1028, 69, "指标线14"}, {1029, 70, "指标线15"}, {1030, 71, "指标线16"},
};

}  // namespace


CFormuUIOptDlg::CFormuUIOptDlg(CFontColor& scheme, QWidget* view, QWidget* parent)
    : CBaseUIOptDlg(IDD, scheme, view, parent) {
  setWindowTitle(QStringLiteral("指标画线设置"));
  ShowSchemeNameOnly();
  auto* grid = new QGridLayout;
  AddColourButtons(kLineColours, kLines, grid, 2);
  // The cast is unchecked: it needs the base constructor to have installed a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->addLayout(grid);
  layout->addStretch();
}

void CFormuUIOptDlg::OnInitDialog() {
  CBaseUIOptDlg::OnInitDialog();
  LoadSettings();
}
