#include "quillon/techanalysis/DrawToolBar.h"

#include <QAction>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QVBoxLayout>

#include "quillon/objects/FrameIds.h"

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
constexpr int kFirstMargin = 8;  // from the top left of the frame's central area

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

CDrawToolBar::CDrawToolBar(QWidget* frame)
    : QWidget(frame, Qt::Tool | Qt::WindowDoesNotAcceptFocus), bar_(new QToolBar(this)) {
  // The bar floats beside the frame without taking the focus from it, so
  // the frame's active view stays the one its buttons arm.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QString::fromUtf8("画线工具"));
  bar_->setIconSize(QSize(kIconSize, kIconSize));
  for (int i = 0; i < kButtonCount; ++i) {
    QAction* action = bar_->addAction(GlyphIcon(kButtons[i].glyph), QString::fromUtf8(kButtons[i].text));
    action->setCheckable(true);
    action->setStatusTip(action->text());
    const unsigned id = ID_TOOL_FIRST + static_cast<unsigned>(i);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { emit Command(id); });
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar_);
  adjustSize();
}

void CDrawToolBar::ShowBar(bool shown) {
  parked_ = false;
  if (!shown) {
    if (isVisible()) place_ = pos();
    hide();
    return;
  }
  if (!placed_) {
    // The first place is inside the frame, clear of its menu bar.
    auto* frame = qobject_cast<QMainWindow*>(parentWidget());
    QWidget* area = frame && frame->centralWidget() ? frame->centralWidget() : parentWidget();
    if (area) place_ = area->mapToGlobal(QPoint(kFirstMargin, kFirstMargin));
    placed_ = area != nullptr;
  }
  if (placed_) move(place_);
  show();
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
  ShowBar(true);
}

void CDrawToolBar::SetPressed(int index) {
  for (int i = 0; i < kButtonCount; ++i) GetButton(i)->setChecked(i == index);
}

int CDrawToolBar::GetPressed() const {
  for (int i = 0; i < kButtonCount; ++i)
    if (GetButton(i)->isChecked()) return i;
  return -1;
}

QAction* CDrawToolBar::GetButton(int index) const { return bar_->actions().at(index); }
