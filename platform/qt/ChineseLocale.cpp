#include "platform/qt/ChineseLocale.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {
namespace {

// The column of QFileSystemModel that holds the modified time.
constexpr int kModifiedColumn = 3;

// The file dialog's own model, passed through but for the modified times,
// which it writes with the default locale's short format.
class DefaultLocaleDates : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr || role != Qt::DisplayRole || index.column() != kModifiedColumn) {
      return QIdentityProxyModel::data(index, role);
    }
    return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
  }
};

}  // namespace

bool UseChineseLocale(QCoreApplication& application) {
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  // The translator lives as long as the application that owns it.
  auto* translator = new QTranslator(&application);
  if (!translator->load(chinese, "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

void UseDefaultLocaleDates(QFileDialog& dialog) {
  // The desktop's dialog would ignore the model below.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new DefaultLocaleDates(&dialog));
}

}  // namespace platform
