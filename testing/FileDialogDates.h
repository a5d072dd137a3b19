// What a test needs to read the dates a file dialog shows: the locale the
// programs' start-up sets, for one test, and a watch that turns the next
// modal file dialog to a folder holding one dated file and reads the time
// the dialog shows for it.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <functional>

#include "platform/qt/ChineseLocale.h"
#include "testing/WaitStretch.h"

namespace hollis::test {

class ChineseLocale {
 public:
  ChineseLocale() { platform::UseChineseLocale(*QCoreApplication::instance()); }
  ~ChineseLocale() {
    QLocale::setDefault(before_);
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
  }
  ChineseLocale(const ChineseLocale&) = delete;
  ChineseLocale& operator=(const ChineseLocale&) = delete;

 private:
  QLocale before_;
};

// The modified time the dialog's detail list shows for `name`, once it has
// listed the file; empty before.
inline QString ShownModifiedTime(const QFileDialog& dialog, const QString& name) {
  constexpr int kModifiedColumn = 3;
  for (const QTreeView* view : dialog.findChildren<QTreeView*>()) {
    const QAbstractItemModel* files = view->model();
    for (int row = 0; row < files->rowCount(view->rootIndex()); ++row) {
      if (files->index(row, 0, view->rootIndex()).data().toString() != name) continue;
      return files->index(row, kModifiedColumn, view->rootIndex()).data().toString();
    }
  }
  return {};
}

// Made before the action that opens a modal file dialog: a folder holding
// the file `name` dated 2026-12-09 09:30. While the dialog runs, `first`
// sees it once as it opened, it is turned to the folder, the time it shows
// for the file is read into `shown`, and it is cancelled (also when the
// time never shows).
class DatedFileDialogWatch {
 public:
  explicit DatedFileDialogWatch(const QString& name, std::function<void(QFileDialog&)> first = {})
      : name_(name), first_(std::move(first)) {
    QFile file(folder_.filePath(name));
    made_ = file.open(QIODevice::WriteOnly) &&
            file.setFileTime(QDateTime(QDate(2026, 12, 9), QTime(9, 30)), QFileDevice::FileModificationTime);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start(10);
  }

  bool Made() const { return made_ && folder_.isValid(); }
  bool Seen() const { return seen_; }
  QString shown;

 private:
  void Poll() {
    constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (!seen_) {
      if (first_) first_(*dialog);
      dialog->setDirectory(folder_.path());
      // The dialog lists the folder in the background: its time starts
      // when it opens, not when the watch was made before a slow start.
      waited_.start();
    }
    seen_ = true;
    shown = ShownModifiedTime(*dialog, name_);
    if (!shown.isEmpty() || waited_.elapsed() > kWaitMs) dialog->reject();
  }

  QTemporaryDir folder_;
  QString name_;
  std::function<void(QFileDialog&)> first_;
  bool made_ = false;
  bool seen_ = false;
  QElapsedTimer waited_;
  QTimer poll_;
};

}  // namespace hollis::test
