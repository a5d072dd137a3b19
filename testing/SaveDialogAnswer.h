// Answering a modal save dialog as a user does, for the tests of every
// road that asks where to save a file.
#pragma once

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>

namespace hollis::test {

// Answers the next save dialog as a user does: the path typed into the
// file-name box, the accept button clicked, and "yes" clicked when the
// dialog asks whether to replace the file that is there. A path that ends
// in "/" is a folder, typed in front of the name the dialog offered.
class SaveDialogAnswer {
 public:
  explicit SaveDialogAnswer(const std::string& path) : path_(QString::fromStdString(path)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start(10);
  }

  bool answered = false;
  bool replaceAsked = false;
  std::string offered;  // the name in the file-name box when the dialog opened

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* question = qobject_cast<QMessageBox*>(modal)) {
      QAbstractButton* yes = question->button(QMessageBox::Yes);
      if (!yes || replaceAsked) return;
      replaceAsked = true;
      Click(yes);
      return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog || answered) return;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QPushButton* accept = AcceptButton(*dialog);
    if (!name || !accept) return;
    // Typed into before it is the active window, the box would lose its
    // text to the list's selection, which follows the typing only while
    // the box has the focus; a window manager activates a new dialog.
    if (QApplication::activeWindow() != dialog) {
      dialog->activateWindow();
      return;
    }
    answered = true;
    offered = name->text().toStdString();
    if (path_.endsWith(QLatin1Char('/'))) {
      QTest::keyClick(name, Qt::Key_Home);
    } else {
      QTest::keyClick(name, Qt::Key_End);
      QTest::keyClick(name, Qt::Key_Home, Qt::ShiftModifier);
      QTest::keyClick(name, Qt::Key_Delete);
    }
    QTest::keyClicks(name, path_);
    Click(accept);
  }

  // The click runs from the event loop, not from this timer: a button
  // that opens a modal question would hold the timer until the question
  // is answered.
  static void Click(QAbstractButton* button) {
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
  }

  static QPushButton* AcceptButton(QFileDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!buttons) return nullptr;
    for (QAbstractButton* button : buttons->buttons())
      if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) return qobject_cast<QPushButton*>(button);
    return nullptr;
  }

  QString path_;
  QTimer poll_;
};

}  // namespace hollis::test
