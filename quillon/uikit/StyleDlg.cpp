/*
 * Fills a list with scheme names and applies a scheme as soon as its row becomes current. There is
 * no confirm step: the row change runs OnSelectScheme, which selects the scheme by its displayed
 * text and then asks for the repaint. The exit button only closes the dialog.
 */
#include "quillon/uikit/StyleDlg.h"

#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/OptionsWindow.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

CStyleDlg::CStyleDlg(CFontColor& scheme, QWidget* view, QWidget* parent)
    : QDialog(parent), scheme_(scheme), view_(view) {
  setWindowTitle(QStringLiteral("界面风格"));
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  // The names are a list that is always open.
  schemes_ = platform::MakeControl<QListWidget>(this, IDC_SCHEMES);
  auto* exit = platform::MakeControl<QPushButton>(this, IDC_EXIT, QStringLiteral("退出(&X)"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(schemes_, 1);
  layout->addWidget(exit);
  FillSchemes();
  // Connected after FillSchemes, so that marking the current scheme's row does not select and
  // repaint it again.
  connect(schemes_, &QListWidget::currentRowChanged, this, [this] { OnSelectScheme(); });
  connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

void CStyleDlg::FillSchemes() {
  std::vector<std::string> names{kBuiltinSchemeName};
  ListSchemes(names);
  for (const std::string& name : names) schemes_->addItem(QString::fromStdString(name));
  const auto current = schemes_->findItems(QString::fromStdString(GetCurrentSchemeName()), Qt::MatchExactly);
  // If no name matches exactly, no row is marked.
  if (!current.isEmpty()) schemes_->setCurrentItem(current.front());
}

void CStyleDlg::OnSelectScheme() {
  const QListWidgetItem* chosen = schemes_->currentItem();
  if (!chosen) return;
  scheme_.SelectScheme(chosen->text().toStdString());
  // view_ is a QPointer, because the modeless dialog may outlive the view; it then yields null.
  RepaintForScheme(view_.data(), true);
}
