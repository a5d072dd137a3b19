#include "quillon/techanalysis/DrawToolBar.h"

#include <QAction>
#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>

#include "quillon/objects/FrameIds.h"

#include <algorithm>

namespace {

struct Button {
  const char* text;   // the status text
  const char* glyph;  // what the button shows
};
// In tool order: the button of index i sends ID_TOOL_FIRST + i.
constexpr Button kButtons[CDrawToolBar::kButtonCount] = {
    {"选择画线", "↖"}, {"上箭头", "↑"},   {"下箭头", "↓"},     {"线段", "╱"},       {"趋势线", "↗"},
    {"平行线", "∥"},   {"黄金分割", "黄"}, {"波段线", "波"},     {"百分比线", "%"},   {"线性回归", "回"},
    {"线性回归带", "带"}, {"回归通道", "通"}, {"周期线", "周"},   {"费波拉契线", "费"}, {"文字工具", "A"},
    {"矩形", "□"},     {"圆弧", "◠"},     {"圆弧", "◡"},       {"速阻线", "速"},   {"甘特线", "甘"},
    {"设置画线颜色", "色"}, {"删除画线", "✕"},
};
static_assert(ID_TOOL_FIRST + CDrawToolBar::kButtonCount - 1 == ID_TOOL_DELETE);

constexpr int kIconSize = 20;
// How far inside the chart's top left corner the bar opens.
constexpr int kChartInset = 4;

QIcon GlyphIcon(const char* glyph) {
  QPixmap picture(kIconSize, kIconSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  QFont font = painter.font();
  font.setPixelSize(14);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromUtf8(glyph));
  return QIcon(picture);
}

}  // namespace

std::string CDrawToolBar::ButtonText(int index) {
  return index >= 0 && index < kButtonCount ? kButtons[index].text : "";
}

CDrawToolBar::CDrawToolBar(QWidget* frame) : QWidget(frame, Qt::Tool | Qt::WindowDoesNotAcceptFocus) {
  // The bar floats beside the frame without taking the focus from it, so
  // the frame's active view stays the one its buttons arm.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QString::fromUtf8("画线工具"));
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  for (int i = 0; i < kButtonCount; ++i) {
    auto* action = new QAction(GlyphIcon(kButtons[i].glyph), QString::fromUtf8(kButtons[i].text), this);
    action->setCheckable(true);
    action->setStatusTip(action->text());
    const unsigned id = ID_TOOL_FIRST + static_cast<unsigned>(i);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { emit Command(id); });
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(QSize(kIconSize, kIconSize));
    layout->addWidget(button, i / kButtonsPerRow, i % kButtonsPerRow);
    buttons_.append(action);
  }
  adjustSize();
}

void CDrawToolBar::ShowBar(bool shown, const QRect& chart) {
  parked_ = false;
  if (!shown) {
    if (isVisible()) {
      place_ = pos();
      placed_ = true;
    }
    hide();
    return;
  }
  // Shown first: the bar's size is final only once it is laid out.
  show();
  // Where the user left it; the first time over the chart.
  if (!placed_ && !chart.isEmpty()) {
    place_ = chart.topLeft() + QPoint(kChartInset, kChartInset);
    placed_ = true;
  }
  ShowAtPlace();
}

void CDrawToolBar::Park() {
  if (isHidden()) return;
  place_ = pos();
  placed_ = true;
  hide();
  parked_ = true;
}

void CDrawToolBar::Unpark() {
  if (!parked_) return;
  parked_ = false;
  show();
  ShowAtPlace();
}

void CDrawToolBar::SetPressed(int index) {
  for (int i = 0; i < kButtonCount; ++i) GetButton(i)->setChecked(i == index);
}

int CDrawToolBar::GetPressed() const {
  for (int i = 0; i < kButtonCount; ++i)
    if (GetButton(i)->isChecked()) return i;
  return -1;
}

QAction* CDrawToolBar::GetButton(int index) const { return buttons_.at(index); }

void CDrawToolBar::ShowAtPlace() {
  if (!placed_) return;
  const QWidget* frame = parentWidget();
  const QScreen* screen = frame ? frame->screen() : this->screen();
  QPoint place = place_;
  if (screen) {
    const QRect room = screen->availableGeometry();
    const QSize size = frameGeometry().size();
    place.setX(std::max(room.left(), std::min(place.x(), room.right() + 1 - size.width())));
    place.setY(std::max(room.top(), std::min(place.y(), room.bottom() + 1 - size.height())));
  }
  move(place);
}
