/*
 * Searches a text edit from its current selection and moves that selection to the match, so
 * repeated searches walk through the text with no position kept here. The history is read when the
 * dialog is built and written when it is destroyed; in between, FindNext adds to it. The edit is
 * held weakly and may be deleted before the dialog.
 */
#include "quillon/uikit/RichFindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/ProgramFolder.h"
#include "platform/Trace.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/uikit/HistoryCombo.h"

CRichFindDialog::CRichFindDialog(QTextEdit* target, QWidget* parent) : QDialog(parent, Qt::Tool), target_(target) {
  setWindowTitle(QStringLiteral("查找"));
  platform::SetControlId(this, 210);
  history_ = platform::MakeControl<CHistoryCombo>(this, 1003, false, platform::ProgramFolder() + "/Quillon.ini");
  history_->setEditable(true);
  matchCase_ = platform::MakeControl<QCheckBox>(this, 1042, QStringLiteral("区分大小写(&C)"));
  wholeWord_ = platform::MakeControl<QCheckBox>(this, 1043, QStringLiteral("全字匹配(&W)"));
  down_ = platform::MakeControl<QRadioButton>(this, 1031, QStringLiteral("向下查找(D)"));
  up_ = platform::MakeControl<QRadioButton>(this, 1002, QStringLiteral("向上查找(&U)"));
  auto* next = platform::MakeControl<QPushButton>(this, 1, QStringLiteral("查找下一个(&F)"));
  // Enter anywhere in the dialog presses this button unless another one has the focus.
  next->setDefault(true);
  auto* cancel = platform::MakeControl<QPushButton>(this, 2, QStringLiteral("取消(&C)"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("查找内容(&N)："), this), 0, 0);
  grid->addWidget(history_, 0, 1, 1, 2);
  grid->addWidget(next, 0, 3);
  grid->addWidget(matchCase_, 1, 0);
  grid->addWidget(down_, 1, 1);
  grid->addWidget(cancel, 1, 3);
  grid->addWidget(wholeWord_, 2, 0);
  grid->addWidget(up_, 2, 1);
  connect(next, &QPushButton::clicked, this, &CRichFindDialog::FindNext);
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);

  history_->LoadHistory(kHistorySection, kHistoryPrefix);
  down_->setChecked(true);
}

// The search history is a convenience: one that cannot be kept is traced,
// as the dialog is going away with no one to tell.
CRichFindDialog::~CRichFindDialog() {
  if (!history_->SaveHistory()) platform::Trace("find dialog: the search history could not be saved");
}

// Runs one search with the options as they stand now, so a change of direction or case takes
// effect at the next press. An empty text or a deleted edit gives false without a box.
bool CRichFindDialog::FindNext() {
  const QString text = history_->currentText();
  if (!text.isEmpty() && history_->findText(text) < 0) history_->AddString(text);
  if (!target_ || text.isEmpty()) return false;
  QTextDocument::FindFlags flags;
  if (up_->isChecked()) flags |= QTextDocument::FindBackward;
  if (wholeWord_->isChecked()) flags |= QTextDocument::FindWholeWords;
  if (matchCase_->isChecked()) flags |= QTextDocument::FindCaseSensitively;
  // Down starts after the selection, up before it.
  const QTextCursor old = target_->textCursor();
  QTextCursor from(target_->document());
  // With 11 to 16 selected, down starts at 16 and up at 11; either way the present match is not
  // found again.
  from.setPosition(up_->isChecked() ? old.selectionStart() : old.selectionEnd());
  // Returns a null cursor when nothing matches; the search does not wrap round.
  const QTextCursor found = target_->document()->find(text, from, flags);
  const bool ok = !found.isNull();
  if (ok) {
    target_->setTextCursor(found);
  } else {
    target_->setTextCursor(old);
    platform::MessageBox(this, "已到达结尾部分，未找到搜索内容！", {}, platform::MB_OK);
  }
  target_->setFocus();
  return ok;
}
