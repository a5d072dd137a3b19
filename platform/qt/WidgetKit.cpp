/*
 * Makes dialog controls that carry numeric ids and adjusts existing ones. Controls are created as
 * children of the widget or dialog passed in, so Qt's parent ownership frees them and callers must
 * not delete the returned pointers separately.
 */
#include "platform/qt/WidgetKit.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace platform {

void SetControlIds(std::initializer_list<std::pair<QWidget*, int>> controls) {
  for (const auto& [control, id] : controls) SetControlId(control, id);
}

QLabel* MakeLabel(QWidget* parent, const char* text, int id) {
  return MakeControl<QLabel>(parent, id, QString::fromUtf8(text));
}

QLabel* MakeValueLabel(QWidget* parent, int id) {
  auto* label = MakeControl<QLabel>(parent, id);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return label;
}

QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog, const QString& ok, const QString& cancel,
                                      std::function<void()> onOk) {
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* okButton = buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  SetControlId(okButton, 1);
  okButton->setDefault(true);
  SetControlId(buttons->addButton(cancel, QDialogButtonBox::RejectRole), 2);
  if (!onOk) onOk = [dialog] { dialog->accept(); };
  // The dialog is the context object, so the connection ends with it and the handler cannot run on
  // a destroyed dialog.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, std::move(onOk));
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

QPushButton* AddButton(QWidget* parent, QLayout* layout, const char* text, int id) {
  auto* button = MakeControl<QPushButton>(parent, id, QString::fromUtf8(text));
  // rowCount() is the index just past the last row: with one row filled, the button lands in row
  // 1. Qt counts at least one row even in an empty grid, so there too the first button goes to row
  // 1.
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    grid->addWidget(button, grid->rowCount(), 0);
  } else {
    layout->addWidget(button);
  }
  return button;
}

bool ClickButtonOfLetter(QWidget* dialog, const QKeyEvent& event) {
  // Shift is not in this list, so a capital letter works as well.
  if (event.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || !button->isEnabled()) continue;
    const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
    // The mnemonic of "是(&Y)" is Alt+Y; key() drops the Alt and leaves Y to compare. If two
    // buttons mark the same letter, the first one found is clicked.
    if (!mnemonic.isEmpty() && mnemonic[0].key() == event.key()) {
      button->click();
      return true;
    }
  }
  return false;
}

void ApplyListColours(QWidget* list, bool skinned) {
  QPalette colours = list->palette();
  const QColor& back = skinned ? kSkinListBackColour : kListBackColour;
  colours.setColor(QPalette::Base, back);
  // Both row colours are the same, so a list with alternating rows still looks uniform.
  colours.setColor(QPalette::AlternateBase, back);
  colours.setColor(QPalette::Text, kListTextColour);
  list->setPalette(colours);
}

}  // namespace platform
