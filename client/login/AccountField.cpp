/*
 * Keeps the account entry, its masked twin and the login mode in step over a shared list of preset
 * accounts. Fill lists the presets, Select goes from an account to its mode, and OnModeChanged
 * goes from a mode to a fitting account; both record the choice in the shared list's currentSel.
 * Load and Save carry the protection option and the account between runs. Combo items and presets
 * share their indexes, so Fill must run again whenever the list changes.
 */
#include "client/login/AccountField.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "common/AccountInput.h"
#include "client/login/ProtectedAccount.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr int kMaxAccount = 12;

}  // namespace

CAccountField::CAccountField(QWidget* dialog, QComboBox* mode, shell::UserAccounts& accounts)
    : QObject(dialog),
      mode_(mode),
      accounts_(accounts),
      combo_(new QComboBox(dialog)),
      label_(new QLabel(dialog)),
      masked_(new QLineEdit(dialog)),
      protect_(new QCheckBox(QStringLiteral("保护账号"), dialog)),
      remember_(new QCheckBox(QStringLiteral("记住账号"), dialog)) {
  combo_->setEditable(true);
  combo_->lineEdit()->setMaxLength(kMaxAccount);
  masked_->setEchoMode(QLineEdit::Password);
  masked_->setMaxLength(kMaxAccount);
  masked_->hide();
  platform::SetControlIds({{combo_, 1150}, {label_, 1229}, {masked_, 1192}, {protect_, 1024}, {remember_, 1025}});

  // activated comes from the user's choice and not from setCurrentIndex, so Select and
  // OnModeChanged can set each other's combo without a loop.
  connect(mode_, &QComboBox::activated, this, &CAccountField::OnModeChanged);
  connect(combo_, &QComboBox::activated, this, &CAccountField::Select);
  connect(protect_, &QCheckBox::toggled, this, &CAccountField::ApplyProtection);
  // While protected, the combo and the masked field hold the same text.
  connect(masked_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The comparison ends the echo: the other field's own signal finds equal texts and sets
    // nothing.
    if (protect_->isChecked() && combo_->currentText() != text) combo_->setEditText(text);
  });
  connect(combo_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (protect_->isChecked() && masked_->text() != text) masked_->setText(text);
  });
}

QString CAccountField::Text() const { return protect_->isChecked() ? masked_->text() : combo_->currentText(); }

QLineEdit* CAccountField::Target() const { return protect_->isChecked() ? masked_ : combo_->lineEdit(); }

void CAccountField::Fill() {
  combo_->clear();
  for (const shell::UserAccount& preset : accounts_.accounts) combo_->addItem(QString::fromStdString(preset.account));
  // A stored selection past the end of the list leaves nothing selected.
  combo_->setCurrentIndex(accounts_.currentSel < combo_->count() ? accounts_.currentSel : -1);
  masked_->setText(combo_->currentText());
}

void CAccountField::Select(int index) {
  if (index < 0 || static_cast<size_t>(index) >= accounts_.accounts.size()) return;
  accounts_.currentSel = index;
  const int type = accounts_.accounts[static_cast<size_t>(index)].type;
  // A type beyond the known modes clears the mode, and the user has to choose one.
  mode_->setCurrentIndex(type < kLoginModeCount ? type : -1);
  // Called by hand because setCurrentIndex does not emit activated.
  OnModeChanged();
  masked_->setText(combo_->currentText());
}

// With presets of types 0, 1, 1 and the first one chosen, a change to mode 1 selects index 1. If
// the chosen preset already has the mode it stays, which is why Select can call this without
// losing its account.
void CAccountField::OnModeChanged() {
  const int mode = mode_->currentIndex();
  label_->setText(mode == 0 ? QStringLiteral("资金账号") : QStringLiteral("股东代码"));
  if (mode < 0) return;
  const auto& presets = accounts_.accounts;
  const int current = combo_->currentIndex();
  if (current >= 0 && static_cast<size_t>(current) < presets.size() &&
      presets[static_cast<size_t>(current)].type == mode) {
    return;
  }
  // Another kind of account: the first preset account of that kind, if any.
  combo_->setCurrentIndex(-1);
  combo_->clearEditText();
  // Only the accounts already in the combo: none before it is filled.
  const size_t listed = std::min(presets.size(), static_cast<size_t>(combo_->count()));
  for (size_t i = 0; i < listed; ++i) {
    if (presets[i].type != mode) continue;
    combo_->setCurrentIndex(static_cast<int>(i));
    accounts_.currentSel = static_cast<int>(i);
    break;
  }
  masked_->setText(combo_->currentText());
}

void CAccountField::ApplyProtection() {
  const bool on = protect_->isChecked();
  // Copied before the swap, because the two fields are not kept equal while protection is off.
  if (on) masked_->setText(combo_->currentText());
  combo_->setVisible(!on);
  masked_->setVisible(on);
}

void CAccountField::Load(const std::string& programFolder) {
  if (programFolder.empty()) return;
  const ProtectedAccount stored = LoadProtectedAccount(programFolder);
  if (!stored.account.empty()) {
    mode_->setCurrentIndex(stored.loginMode < kLoginModeCount ? stored.loginMode : -1);
    combo_->setEditText(QString::fromStdString(stored.account));
    masked_->setText(QString::fromStdString(stored.account));
  }
  protect_->setChecked(stored.protect);
  // toggled is not emitted if the box already had this state, so the visible field is set here in
  // any case.
  ApplyProtection();
}

bool CAccountField::Save(const std::string& programFolder) {
  // Without a program folder there is nowhere to write the option, and that counts as saved.
  const bool flagSaved = programFolder.empty() || SaveProtectedFlag(programFolder, protect_->isChecked());
  // The account the login went with: the masked field follows the combo
  // only while the account is protected.
  const std::string account = Text().trimmed().toStdString();
  if (!remember_->isChecked() || !RememberAccount(accounts_, account, mode_->currentIndex())) {
    return flagSaved;
  }
  Fill();
  // The store is called first, so a failed option does not keep the accounts from being written.
  return shell::SaveUserAccounts(accounts_) && flagSaved;
}
