/*
 * Builds the settings dialog with its two tabs, one for preset accounts and one for trade sites.
 * Each page edits its own copy of a list: a button changes the vector and the current index, then
 * Refill rebuilds the whole list widget from them. Nothing here writes to the registry; OK runs
 * the save callback, which decides whether the dialog may close, and Cancel drops the copies.
 */
#include "quillon/tradegw/TradeSettingsSheet.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/tradegw/AddUser.h"
#include "quillon/tradegw/ModifyIpDlg.h"

namespace tradegw {
namespace {

// Both pages use these same ids; each control is a child of its own page, so a lookup should start
// from the page and not from the whole sheet.
constexpr int kList = 1104;
constexpr int kAdd = 368;
constexpr int kModify = 369;
constexpr int kDelete = 370;

// Returns the buttons in the order add, modify, delete. The constructors connect them by index, so
// a change of order here must be made there as well.
std::vector<QPushButton*> EditButtons(QWidget* page, QBoxLayout* layout) {
  std::vector<QPushButton*> buttons;
  const std::pair<int, const char*> specs[] = {{kAdd, "添加(&A)"}, {kModify, "修改(&M)"}, {kDelete, "删除(&D)"}};
  auto* row = new QHBoxLayout;
  for (const auto& [id, text] : specs) {
    auto* button = platform::MakeControl<QPushButton>(page, id, text);
    row->addWidget(button);
    buttons.push_back(button);
  }
  layout->addLayout(row);
  return buttons;
}

QListWidget* List(QWidget* page) {
  auto* list = platform::MakeControl<QListWidget>(page, kList);
  return list;
}

std::string SiteLine(const TradeEntryRecord& site) {
  return (site.builtIn ? "[*]" : "") + EntryName(site) + "(" + EntryHost(site) + "," + std::to_string(site.port) + ")";
}

}  // namespace

CInternetIpDlg::CInternetIpDlg(std::vector<TradeEntryRecord> sites, int current, bool automatic, QWidget* parent)
    : QWidget(parent), sites_(std::move(sites)), current_(current), automatic_(automatic) {
  auto* layout = new QVBoxLayout(this);
  auto* group = platform::MakeControl<QGroupBox>(this, 371);
  auto* radios = new QHBoxLayout(group);
  auto_ = platform::MakeControl<QRadioButton>(group, 373, "自动选择(推荐)");
  manual_ = platform::MakeControl<QRadioButton>(group, 372, "手动设置");
  radios->addWidget(auto_);
  radios->addWidget(manual_);
  layout->addWidget(group);
  list_ = List(this);
  layout->addWidget(list_);
  buttons_ = EditButtons(this, layout);

  // Must come before Refill, which selects the line current_ without checking it.
  if (current_ < 0 || current_ >= static_cast<int>(sites_.size())) current_ = 0;
  Refill();
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Row -1 means that no line is selected. Ignoring it keeps current_ on the last real line,
    // which Refill selects again after clearing the list.
    if (row >= 0) current_ = row;
  });
  // `clicked` is emitted for the user's clicks but not by setChecked, so SetAutomatic can set the
  // radio buttons without being called again.
  connect(auto_, &QRadioButton::clicked, this, [this] { SetAutomatic(true); });
  connect(manual_, &QRadioButton::clicked, this, [this] { SetAutomatic(false); });
  connect(buttons_[0], &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(buttons_[1], &QPushButton::clicked, this, [this] { OnModify(); });
  connect(buttons_[2], &QPushButton::clicked, this, [this] { OnDelete(); });
  // Comes last because it needs the radio buttons, the list and the edit buttons to exist; it
  // brings them in line with the starting mode.
  SetAutomatic(automatic_);
}

// In automatic mode the list and its buttons are hidden and disabled, but sites_ and current_
// stay, so switching back to manual shows the same list and choice.
void CInternetIpDlg::SetAutomatic(bool automatic) {
  automatic_ = automatic;
  (automatic ? auto_ : manual_)->setChecked(true);
  list_->setVisible(!automatic);
  list_->setEnabled(!automatic);
  for (QPushButton* button : buttons_) {
    button->setVisible(!automatic);
    button->setEnabled(!automatic);
  }
}

void CInternetIpDlg::Refill() {
  list_->clear();
  for (const TradeEntryRecord& site : sites_) list_->addItem(QString::fromStdString(SiteLine(site)));
  // The widget was emptied above, so the selection must be set anew; -1 selects nothing in an
  // empty list.
  list_->setCurrentRow(sites_.empty() ? -1 : current_);
}

size_t CInternetIpDlg::OwnCount() const {
  return static_cast<size_t>(std::count_if(sites_.begin(), sites_.end(), [](const auto& s) { return s.builtIn == 0; }));
}

void CInternetIpDlg::OnAdd() {
  // Loading reads no more than this many own sites, so a further one would be stored but never
  // shown again. Built-in sites do not use up the limit.
  if (OwnCount() >= kMaxUserSites) {
    char text[64];
    std::snprintf(text, sizeof(text), "最多可以设置%d个主站地址!", static_cast<int>(kMaxUserSites));
    platform::MessageBox(text, "提示");
    return;
  }
  CModifyIpDlg dialog(nullptr, this);
  if (dialog.exec() != QDialog::Accepted) return;
  sites_.push_back(dialog.Site());
  // The new site goes to the end, behind the built-in ones, and becomes the chosen one.
  current_ = static_cast<int>(sites_.size()) - 1;
  Refill();
}

void CInternetIpDlg::OnModify() {
  const int row = list_->currentRow();
  if (row < 0) return;
  current_ = row;
  // Built-in sites are not saved, so a change to one would be gone at the next load.
  if (sites_[static_cast<size_t>(row)].builtIn) {
    platform::MessageBox("系统默认的服务器站点不能修改", "提示");
    return;
  }
  CModifyIpDlg dialog(&sites_[static_cast<size_t>(row)], this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The entry is replaced only after the dialog was accepted; a cancelled one leaves the list as
  // it was.
  sites_[static_cast<size_t>(row)] = dialog.Site();
  Refill();
}

void CInternetIpDlg::OnDelete() {
  const int row = list_->currentRow();
  if (sites_.empty() || row < 0) return;
  if (sites_[static_cast<size_t>(row)].builtIn) {
    platform::MessageBox("系统默认的服务器站点不能删除", "提示");
    return;
  }
  // Must run before the erase, because it needs the old number of lines. Deleting the last of five
  // lines while it is current gives 3, the new last index.
  current_ = CurrentAfterRemoval(current_, row, static_cast<int>(sites_.size()));
  sites_.erase(sites_.begin() + row);
  Refill();
}

SetUser::SetUser(PresetAccounts accounts, QWidget* parent) : QWidget(parent), accounts_(std::move(accounts)) {
  auto* layout = new QVBoxLayout(this);
  list_ = List(this);
  layout->addWidget(list_);
  const std::vector<QPushButton*> buttons = EditButtons(this, layout);
  auto* warning = platform::MakeControl<QLabel>(this, 375, "注意：勿在网吧等公共场所设置账号！");
  warning->setStyleSheet("color: rgb(255,0,0);");
  layout->addWidget(warning);
  Refill();
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // The current line is kept inside the accounts themselves, so it is saved along with them.
    if (row >= 0) accounts_.current = row;
  });
  connect(buttons[0], &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(buttons[1], &QPushButton::clicked, this, [this] { OnModify(); });
  connect(buttons[2], &QPushButton::clicked, this, [this] { OnDelete(); });
}

void SetUser::Refill() {
  list_->clear();
  for (size_t i = 0; i < accounts_.texts.size(); ++i) {
    const int type = accounts_.types[i];
    // An unknown type shows empty brackets instead of reading past the end of the name table.
    const char* name = type >= 0 && type < kAccountTypeCount ? kAccountTypeNames[type] : "";
    list_->addItem(QString::fromStdString(accounts_.texts[i] + "(" + name + ")"));
  }
  list_->setCurrentRow(accounts_.texts.empty() ? -1 : accounts_.current);
}

void SetUser::OnAdd() {
  // The same limit that loading applies, so every account added here can be read back.
  if (accounts_.texts.size() >= kMaxPresetAccounts) {
    char text[64];
    std::snprintf(text, sizeof(text), "最多可以只设置%d个账号!", static_cast<int>(kMaxPresetAccounts));
    platform::MessageBox(text, "提示");
    return;
  }
  AddUser dialog(nullptr, 0, this);
  if (dialog.exec() != QDialog::Accepted) return;
  accounts_.texts.push_back(dialog.Account());
  // Text and type must be added together, as Refill, OnModify and OnDelete use one index for both
  // lists.
  accounts_.types.push_back(dialog.Type());
  accounts_.current = static_cast<int>(accounts_.texts.size()) - 1;
  Refill();
}

void SetUser::OnModify() {
  const int row = list_->currentRow();
  if (row < 0) return;
  accounts_.current = row;
  const size_t index = static_cast<size_t>(row);
  AddUser dialog(&accounts_.texts[index], accounts_.types[index], this);
  if (dialog.exec() != QDialog::Accepted) return;
  accounts_.texts[index] = dialog.Account();
  accounts_.types[index] = dialog.Type();
  Refill();
}

void SetUser::OnDelete() {
  const int row = list_->currentRow();
  if (accounts_.texts.empty() || row < 0) return;
  // Computed from the old size, so it stands before both erases; these remove the same row and
  // keep texts and types in step.
  accounts_.current = CurrentAfterRemoval(accounts_.current, row, static_cast<int>(accounts_.texts.size()));
  accounts_.texts.erase(accounts_.texts.begin() + row);
  accounts_.types.erase(accounts_.types.begin() + row);
  Refill();
}

CTradeSettingsSheet::CTradeSettingsSheet(std::vector<TradeEntryRecord> sites, int currentSite, bool automatic,
                                         PresetAccounts accounts, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("设置");
  auto* tabs = new QTabWidget(this);
  // The pages belong to the tab widget and are destroyed with it; accounts_ and sites_ only point
  // to them.
  accounts_ = new SetUser(std::move(accounts), tabs);
  sites_ = new CInternetIpDlg(std::move(sites), currentSite, automatic, tabs);
  tabs->addTab(accounts_, "预设账号");
  tabs->addTab(sites_, "交易服务器");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // accept is virtual, so this connection reaches the override below and with it the save.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
}

void CTradeSettingsSheet::accept() {
  // A save that returns false leaves the dialog open with the user's edits, to try again or
  // cancel. Without a callback OK simply closes.
  if (save_ && !save_()) return;
  QDialog::accept();
}

}  // namespace tradegw
