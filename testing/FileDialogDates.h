// What a test needs to read the dates a file dialog shows: the locale the
// programs' start-up sets, for one test, and the modified time the dialog's
// detail list shows for a file.
#pragma once

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLocale>
#include <QTranslator>
#include <QTreeView>

#include "platform/qt/ChineseLocale.h"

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

}  // namespace hollis::test
