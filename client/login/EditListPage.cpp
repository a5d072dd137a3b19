/*
 * Stacks a list over a row of three buttons and forwards their signals to the handlers a derived
 * page supplies. Pages refill the list through ShowRows, which is silent, so OnSelect runs only
 * for a selection made outside it.
 */
#include "client/login/EditListPage.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/FindControl.h"

CEditListPage::CEditListPage(QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), list_(new QListWidget(this)) {
  platform::SetControlId(list_, 1217);
  auto* row = new QHBoxLayout;
  const std::pair<const char*, int> buttons[] = {{"添加(&A)", 1153}, {"修改(&M)", 1154}, {"删除(&D)", 1155}};
  for (const auto& [text, id] : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    platform::SetControlId(button, id);
    row->addWidget(button);
    buttons_.push_back(button);
  }
  layout_->addWidget(list_);
  layout_->addLayout(row);
  connect(buttons_[0], &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(buttons_[1], &QPushButton::clicked, this, [this] { OnModify(); });
  connect(buttons_[2], &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(list_, &QListWidget::currentRowChanged, this, [this](int selected) {
    if (selected >= 0) OnSelect(selected);
  });
}

void CEditListPage::ShowRows(const std::vector<std::string>& rows, int selected) {
  // Without the blocker, setCurrentRow would run the page's OnSelect in the middle of a refresh.
  const QSignalBlocker quiet(list_);
  list_->clear();
  for (const std::string& row : rows) list_->addItem(QString::fromStdString(row));
  // A row past the end selects nothing: with two rows left, asking for 2 gives -1.
  list_->setCurrentRow(selected < list_->count() ? selected : -1);
}

int CEditListPage::SelectedRow() const { return list_->currentRow(); }
