/*
 * Builds the page with the two cell-size sliders and stores what they are set to. OnInitDialog
 * reads the sizes from the table's section of the settings file and places the sliders. Later a
 * slider's action is translated to a scroll code and passed to OnHScroll, which remembers the
 * position, writes it to the file and then has the table lay itself out again. The file is the
 * only way the new size reaches the table, so the write must come before the layout request.
 */
#include "quillon/objects/SetCellRectDlg.h"

#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/objects/Table.h"
#include "platform/qt/WidgetKit.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace {

constexpr const char* kHeightKey = "CellHeight";
constexpr const char* kWidthKey = "CellWidth";
// Where the sliders stand when nothing is stored; the tables themselves
// read the keys with their own defaults.
constexpr int kDefaultHeight = 20;
constexpr int kDefaultWidth = 0;
constexpr int kMaxPercent = 100;

QSlider* MakeSlider(QWidget* parent, int id) {
  auto* slider = platform::MakeControl<QSlider>(parent, id, Qt::Horizontal);
  slider->setRange(0, kMaxPercent);
  return slider;
}

}  // namespace

// The sliders are children of the page, so Qt deletes them with it. The cast of layout() is
// unchecked and relies on the base page having installed a QVBoxLayout.
CSetCellRectDlg::CSetCellRectDlg(CFontColor& scheme, CTable* table, QWidget* view, QWidget* parent)
    : CTablePage(IDD, scheme, table, view, parent),
      rowHeightSlider_(MakeSlider(this, IDC_ROW_HEIGHT)),
      columnWidthSlider_(MakeSlider(this, IDC_COLUMN_WIDTH)) {
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("行高度"), this), 0, 0);
  grid->addWidget(rowHeightSlider_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("列宽度"), this), 1, 0);
  grid->addWidget(columnWidthSlider_, 1, 1);
  auto* page = static_cast<QVBoxLayout*>(layout());
  page->addLayout(grid);
  page->addStretch();
  // The slider's action carries the notification; its position is already
  // the new one when the action is told.
  for (QSlider* slider : {rowHeightSlider_, columnWidthSlider_}) {
    // Qt sends actionTriggered before it updates value(), hence sliderPosition() here. A setValue
    // call sends no action, so placing the sliders in OnInitDialog writes nothing back to the
    // file.
    connect(slider, &QSlider::actionTriggered, this, [this, slider](int action) {
      switch (action) {
        case QAbstractSlider::SliderPageStepSub: OnHScroll(SB_PAGELEFT, slider->sliderPosition(), slider); break;
        case QAbstractSlider::SliderPageStepAdd: OnHScroll(SB_PAGERIGHT, slider->sliderPosition(), slider); break;
        case QAbstractSlider::SliderMove: OnHScroll(SB_THUMBTRACK, slider->sliderPosition(), slider); break;
        default: break;
      }
    });
  }
}

void CSetCellRectDlg::OnInitDialog() {
  // An empty section name means the table has no stored sizes; the defaults are then used without
  // a lookup.
  const std::string section = GetTable()->GetCellSection();
  const CIniFile config(GetTable()->GetCellSettingsPath());
  rowHeight_ = section.empty() ? kDefaultHeight : config.ReadInt(kHeightKey, section, kDefaultHeight);
  columnWidth_ = section.empty() ? kDefaultWidth : config.ReadInt(kWidthKey, section, kDefaultWidth);
  rowHeightSlider_->setValue(rowHeight_);
  columnWidthSlider_->setValue(columnWidth_);
}

// Codes other than the two page steps and the drag, and sliders that are not the page's own, leave
// the file, the table and the remembered sizes as they were. A table without a section counts as
// stored, so it is laid out again and no error is shown.
void CSetCellRectDlg::OnHScroll(int code, int position, QSlider* slider) {
  if (code != SB_PAGELEFT && code != SB_PAGERIGHT && code != SB_THUMBTRACK) return;
  if (slider != rowHeightSlider_ && slider != columnWidthSlider_) return;
  CTable* table = GetTable();
  const std::string section = table->GetCellSection();
  const bool height = slider == rowHeightSlider_;
  (height ? rowHeight_ : columnWidth_) = position;
  // The table reads its cell size from the file as it lays itself out.
  const bool stored =
      section.empty() || CIniFile(table->GetCellSettingsPath()).WriteInt(position, height ? kHeightKey : kWidthKey, section);
  table->InvalidateLayout();
  table->Invalidate(true);
  if (stored || toldNotStored_) return;
  // Set before the box opens, so a slider move handled while it is up brings no second box.
  toldNotStored_ = true;
  platform::MessageBox(this, "单元格大小无法保存到config.ini。", {}, platform::MB_OK | platform::MB_ICONERROR);
}
