/*
 * Builds the pad and keeps the entered text in input_, with the line edit as a mere display. A
 * click passes its slot number to input_, which turns it into the digit shown there, and Refresh
 * then copies the text to the field. Input reads input_ directly, so the two length limits have to
 * change together.
 */
#include "common/KeyPad.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/qt/FindControl.h"

namespace {

// Control numbers of one dialog: the keys labelled 0..9, delete,
// backspace and the field.
struct PadControls {
  // Indexed by slot, not by the digit shown: a control number stays with its position while the
  // label on it is shuffled.
  int digits[10];
  int clear, backspace, field;
};
constexpr PadControls kAnalysisControls{{389, 1002, 1031, 382, 383, 384, 385, 386, 387, 388}, 390, 391, 392};
constexpr PadControls kClientControls{{1010, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008}, 1011, 1012, 1009};
// These match the Windows numbers IDOK and IDCANCEL.
constexpr int kOkButton = 1;
constexpr int kCancelButton = 2;

// Rows top to bottom: 7 8 9, 4 5 6, 1 2 3, 0.
constexpr int kSlotRows[10] = {3, 2, 2, 2, 1, 1, 1, 0, 0, 0};
// Slot 5 lands in row 1, column 1, the middle of the pad. Slot 0 takes row 3, column 0, which
// leaves columns 1 and 2 of that row for the delete and backspace keys.
constexpr int kSlotColumns[10] = {0, 0, 1, 2, 0, 1, 2, 0, 1, 2};

}  // namespace

CKeyPad::CKeyPad(QWidget* parent, Variant variant, UI::QmvLook look)
    : QDialog(parent), field_(new QLineEdit(this)), ok_(new UI::CQmvButton(look, this)) {
  ok_->setText(QStringLiteral("确认"));
  const auto button = [this, look](const QString& text) {
    auto* made = new UI::CQmvButton(look, this);
    made->setText(text);
    return made;
  };
  const PadControls& ids = variant == Variant::Analysis ? kAnalysisControls : kClientControls;
  setWindowTitle(QStringLiteral("输入密码"));
  auto* keys = new QGridLayout;
  for (int slot = 0; slot < 10; ++slot) {
    auto* key = button(QString::number(input_.DigitOfSlot(slot)));
    platform::SetControlId(key, ids.digits[slot]);
    keys->addWidget(key, kSlotRows[slot], kSlotColumns[slot]);
    // The slot is captured by value, since the loop variable is gone by the time a key is clicked.
    connect(key, &QPushButton::clicked, this, [this, slot] {
      input_.PressSlot(slot);
      Refresh();
      // Focus leaves the clicked key, so that a following Enter confirms instead of pressing the
      // same digit again.
      ok_->setFocus();
    });
  }
  auto* clear = button(QStringLiteral("删除"));
  platform::SetControlId(clear, ids.clear);
  keys->addWidget(clear, 3, 1);
  connect(clear, &QPushButton::clicked, this, [this] {
    input_.Clear();
    Refresh();
    ok_->setFocus();
  });
  auto* backspace = button(QStringLiteral("退格"));
  platform::SetControlId(backspace, ids.backspace);
  keys->addWidget(backspace, 3, 2);
  connect(backspace, &QPushButton::clicked, this, [this] {
    if (!input_.Backspace()) return;
    Refresh();
    ok_->setFocus();
  });

  field_->setReadOnly(true);
  field_->setEchoMode(QLineEdit::Password);
  // QLineEdit cuts text beyond its own limit, so a lower limit here would show fewer characters
  // than Input returns.
  field_->setMaxLength(static_cast<int>(input_.MaxLength()));
  platform::SetControlId(field_, ids.field);
  platform::SetControlId(ok_, kOkButton);
  ok_->setDefault(true);
  auto* cancel = button(QStringLiteral("放弃"));
  platform::SetControlId(cancel, kCancelButton);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(keys);
  layout->addWidget(field_);
  layout->addLayout(buttons);
}

void CKeyPad::SetMaxLength(int length) {
  // A negative length becomes 0 before the cast; -1 as a size_t would be a huge limit.
  input_.SetMaxLength(static_cast<size_t>(std::max(length, 0)));
  field_->setMaxLength(std::max(length, 0));
}

void CKeyPad::SetTitle(const QString& title) {
  if (!title.isEmpty()) setWindowTitle(title);
}

QString CKeyPad::Input() const { return QString::fromStdString(input_.Text()); }

void CKeyPad::Refresh() { field_->setText(QString::fromStdString(input_.Text())); }

void CKeyPad::showEvent(QShowEvent* event) {
  // The base class goes first because QDialog may place the dialog itself, and the move below has
  // to win.
  QDialog::showEvent(event);
  // At the caller's position, moved in as far as needed to stay on screen.
  const QScreen* shown = screen();
  if (shown == nullptr) {
    move(position_);
    return;
  }
  const QRect area = shown->availableGeometry();
  const QSize size = frameGeometry().size();
  // QRect::right() is the last column inside, hence the + 1. With an area of 0 to 799 and a pad
  // 200 wide, the largest x is 799 + 1 - 200 = 600, so a wish for 700 becomes 600. The inner max
  // covers a pad larger than the screen: the upper bound would fall below the lower one, which
  // std::clamp does not allow, so the pad sticks to the left or top edge.
  move(std::clamp(position_.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())),
       std::clamp(position_.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
}
