/*
 * Builds the login dialog, fills it from the stored settings and turns a press of the login button
 * into checked inputs for the driver. The constructor creates and wires the controls and ends in
 * OnInitDialog, which starts the crypto source and loads accounts and branches. OnOK gathers the
 * fields, lets CheckJYLoginInputs judge them, then signs the messaging client on directly or loads
 * the keys and starts the driver, which reports back through the owner methods. Two pairings hold
 * it together: rows of the account combo match accounts_.types, and rows of the branch combo match
 * context_.branches.
 */
#include "quillon/tradegw/JYLogin.h"

#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <cstring>

#include "common/ClientKeyContainer.h"
#include "common/CryptRandom.h"
#include "common/KeyPad.h"
#include "common/QmvButton.h"
#include "common/QmvStatic.h"
#include "common/YZM.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "quillon/tradegw/JYLoginSkin.h"
#include "quillon/tradegw/TradeSettingsSheet.h"
#include "platform/qt/WidgetKit.h"

namespace tradegw {
namespace {

// Shared by the password field and the key pad, so that the pad cannot return more than the field
// holds.
constexpr int kMaxPassword = 10;
constexpr char kSettingsNotSaved[] = "保存设置失败!";
constexpr int kMaxCode = 4;

// The login, settings and cancel buttons in the grey gradient look of the
// program's skinned chrome.
UI::CQmvButton* MakeSkinButton(QWidget* parent, const char* text, int id) {
  auto* button = platform::MakeControl<UI::CQmvButton>(parent, id, UI::QmvLook::Analysis);
  button->setText(QString::fromUtf8(text));
  return button;
}

}  // namespace

namespace {

// The skinned label of the dialog: its text on the skin's fill.
UI::CQmvStatic* MakeSkinLabel(QWidget* parent, int id, const char* text = "") {
  auto* label = platform::MakeControl<UI::CQmvStatic>(parent, id, UI::QmvLook::Analysis);
  label->SetBackColour(CJYLoginSkin::kFill);
  label->setText(QString::fromUtf8(text));
  return label;
}

}  // namespace

// The driver receives a dialog whose controls do not exist yet. Its constructor just stores the
// reference; the callbacks that touch controls start with Start().
CJYLogin::CJYLogin(JYLoginContext& context, QWidget* parent)
    : QDialog(parent), context_(context), driver_(context, *this) {
  branches_ = platform::MakeControl<QComboBox>(this, kBranchList);
  types_ = platform::MakeControl<QComboBox>(this, kTypeList);
  // The row number doubles as the account type number: JYAccountTypeChar, settings.exchangeId and
  // accounts_.types use the same numbering, so the order of the names matters.
  for (const char* name : kAccountTypeNames) types_->addItem(name);
  account_ = platform::MakeControl<QComboBox>(this, kAccountCombo);
  account_->setEditable(true);
  accountLabel_ = MakeSkinLabel(this, 1188, "资金账号");
  password_ = platform::MakeControl<QLineEdit>(this, kPasswordEdit);
  password_->setEchoMode(QLineEdit::Password);
  password_->setMaxLength(kMaxPassword);
  code_ = platform::MakeControl<QLineEdit>(this, kCodeEdit);
  code_->setMaxLength(kMaxCode);
  // An empty field satisfies the pattern; CheckJYLoginInputs refuses it later.
  code_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), code_));
  picture_ = platform::MakeControl<CYZM>(this, 1185);
  keyPad_ = platform::MakeControl<QPushButton>(this, 1031, "密码键盘");
  login_ = MakeSkinButton(this, "登录岚曜通", 1);
  login_->setDefault(true);
  settings_ = MakeSkinButton(this, "设 置", 1002);
  auto* cancel = MakeSkinButton(this, "取 消", 2);
  status_ = MakeSkinLabel(this, 1191);

  auto* grid = new QGridLayout(this);
  grid->addWidget(MakeSkinLabel(this, 1186, "营 业 部"), 0, 0);
  grid->addWidget(branches_, 0, 1, 1, 2);
  grid->addWidget(MakeSkinLabel(this, 1187, "账号类型"), 1, 0);
  grid->addWidget(types_, 1, 1, 1, 2);
  grid->addWidget(accountLabel_, 2, 0);
  grid->addWidget(account_, 2, 1, 1, 2);
  grid->addWidget(MakeSkinLabel(this, 1189, "交易密码"), 3, 0);
  grid->addWidget(password_, 3, 1);
  grid->addWidget(keyPad_, 3, 2);
  grid->addWidget(MakeSkinLabel(this, 1190, "验 证 码"), 4, 0);
  grid->addWidget(code_, 4, 1);
  grid->addWidget(picture_, 4, 2);
  grid->addWidget(status_, 5, 0, 1, 3);
  grid->addWidget(login_, 6, 0);
  grid->addWidget(settings_, 6, 1);
  grid->addWidget(cancel, 6, 2);

  // The skin draws the frame: no caption of the window's own, and the
  // controls on the skin's grey.
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setStyleSheet("QLineEdit, QComboBox, QPushButton, QLabel { background: rgb(194,194,194); }");
  grid->setContentsMargins(20, CJYLoginSkin::kBandLines + 10, 20, CJYLoginSkin::kRegionCut + 20);

  connect(login_, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(settings_, &QPushButton::clicked, this, [this] { OnSettings(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(keyPad_, &QPushButton::clicked, this, [this] { OnKeyPad(); });
  // activated fires on the user's choice and not on setCurrentIndex, so the handlers can set the
  // type themselves without calling each other in a loop.
  connect(types_, &QComboBox::activated, this, [this] { OnAccountTypeChanged(); });
  // Must come last: it fills and selects in the controls created above.
  OnInitDialog();
}

CJYLogin::~CJYLogin() = default;

void CJYLogin::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  CJYLoginSkin::Paint(painter, size(), QImage());
}

void CJYLogin::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (isMaximized()) {
    // A mask cut for the earlier size would go on clipping the enlarged window.
    clearMask();
    return;
  }
  setMask(CJYLoginSkin::WindowRegion(size()));
}

// A press anywhere on the skin drags the window, as a caption would.
void CJYLogin::mousePressEvent(QMouseEvent* event) {
  // Distance from the window's corner to the pointer. With the window at (400,250), a press at
  // (500,300) stores (100,50); dragging to (520,310) then moves the window to (420,260).
  dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CJYLogin::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - dragOffset_);
}

void CJYLogin::OnInitDialog() {
  setWindowTitle("岚曜行情");
  // Without the crypto source no login can work: say so instead of
  // leaving an empty dialog without a word.
  if (CryptInit() != 0) {
    SetStatus("加密模块启动失败，无法登录");
    platform::MessageBox("加密模块启动失败，无法登录", "提示");
    SetInputsEnabled(false);
    // cryptoReady_ is still false here, so OnOK does nothing even if the inputs are switched on
    // again.
    return;
  }
  cryptoReady_ = true;
  types_->setCurrentIndex(context_.settings.exchangeId);
  LoadLoginSettings(context_.settings, GetSiteCount(context_.tradeEntries));
  accounts_ = LoadAccountList();
  if (!accounts_.texts.empty()) {
    FillAccountCombo();
    OnAccountSelected();
  }
  FillAccountCombo();
  // The last branch of the stored code and name; else the last of the code.
  int sameBoth = -1;
  int sameCode = -1;
  for (size_t i = 0; i < context_.branches.size(); ++i) {
    const BranchRecord& branch = context_.branches[i];
    // The record's text fields may fill their array without a terminator, hence strnlen. The name
    // is converted because settings.brokerName is kept in UTF-8, and the comparison below needs
    // both in one encoding.
    const std::string name = platform::AnsiToUtf8(std::string_view(branch.name, strnlen(branch.name, sizeof(branch.name))));
    const std::string code(branch.code, strnlen(branch.code, sizeof(branch.code)));
    // Added before the code is compared, so no branch is skipped and the row equals the index in
    // context_.branches, which OnOK relies on.
    branches_->addItem(QString::fromStdString(name));
    if (code != context_.settings.brokerCode) continue;
    sameCode = static_cast<int>(i);
    if (name == context_.settings.brokerName) sameBoth = static_cast<int>(i);
  }
  // With stored code 05 and name B, and branches 05/A, 05/B, 05/C, sameCode ends at 2 and sameBoth
  // at 1, so row 1 is chosen. Without any match the context's index stays; -1 shows no branch, and
  // the input check then asks for one.
  const int selected = sameBoth >= 0 ? sameBoth : sameCode;
  if (selected >= 0) context_.branchIndex = selected;
  branches_->setCurrentIndex(context_.branchIndex);
  OnAccountTypeChanged();
  if (context_.messaging == nullptr) platform::MessageBox("启动岚曜通失败!");
}

void CJYLogin::FillAccountCombo() {
  account_->clear();
  for (const std::string& text : accounts_.texts) account_->addItem(QString::fromStdString(text));
  // Qt selects row 0 by itself when the first item is added, so the wanted row is set after the
  // filling.
  account_->setCurrentIndex(accounts_.texts.empty() ? -1 : accounts_.current);
}

// Takes the type from the chosen account; OnAccountTypeChanged works the other way round.
void CJYLogin::OnAccountSelected() {
  const int selected = account_->currentIndex();
  if (selected < 0 || selected >= static_cast<int>(accounts_.types.size())) return;
  accounts_.current = selected;
  types_->setCurrentIndex(accounts_.types[static_cast<size_t>(selected)]);
  // The type now equals that of the selected row, so this finds a match and just renews the label.
  OnAccountTypeChanged();
}

// Keeps the current account if it has the chosen type, else selects the first saved one that has.
// With saved types {0, 2, 0}, row 1 selected and type 0 chosen, row 0 becomes current.
void CJYLogin::OnAccountTypeChanged() {
  const int type = types_->currentIndex();
  const int selected = account_->currentIndex();
  const bool matches = selected >= 0 && selected < static_cast<int>(accounts_.types.size()) &&
                       accounts_.types[static_cast<size_t>(selected)] == type;
  if (type >= 0 && !matches) {
    // Cleared before the search, so that a type without a saved account does not keep showing an
    // account of another type.
    account_->setCurrentIndex(-1);
    for (size_t i = 0; i < accounts_.types.size(); ++i) {
      if (accounts_.types[i] != type) continue;
      account_->setCurrentIndex(static_cast<int>(i));
      accounts_.current = static_cast<int>(i);
      break;
    }
  }
  accountLabel_->setText(type == 0 ? "资金账号" : type == kMessagingAccountType ? "岚 曜 通" : "股东代码");
}

// EnableInputs empties the password and the code, so both must be typed again after such a
// refusal. The focus is a control id; one that finds no control leaves the focus where it is.
void CJYLogin::Refuse(const std::string& text, int focus) {
  SetStatus(text);
  EnableInputs();
  if (QWidget* control = platform::FindControl(this, focus)) control->setFocus();
}

void CJYLogin::OnOK() {
  if (!cryptoReady_) return;
  JYLoginInputs inputs;
  inputs.branchIndex = branches_->currentIndex();
  if (inputs.branchIndex >= 0 && inputs.branchIndex < static_cast<int>(context_.branches.size())) {
    const BranchRecord& branch = context_.branches[static_cast<size_t>(inputs.branchIndex)];
    // With no valid branch selected the code stays empty; a negative index is refused by the check
    // below.
    inputs.branchCode.assign(branch.code, strnlen(branch.code, sizeof(branch.code)));
  }
  inputs.accountType = types_->currentIndex();
  inputs.account = account_->currentText().toStdString();
  inputs.password = password_->text().toStdString();
  inputs.code = code_->text().toStdString();
  inputs.pictureCode = picture_->Code().code;
  const JYLoginCheck check = CheckJYLoginInputs(inputs);
  // A mistyped picture code does not go through Refuse, so the password stays in its field.
  if (check.wrongCode) {
    platform::MessageBox(check.message, "提示");
    code_->setFocus();
    return;
  }
  if (!check.accepted) {
    Refuse(check.message, check.focus);
    return;
  }
  // Written once the inputs are accepted; the driver's Start reads it to choose the sites of the
  // race.
  context_.branchIndex = inputs.branchIndex;
  // This type needs neither a site race nor the key container, so the driver is not involved.
  if (inputs.accountType == kMessagingAccountType) {
    MessagingLogin(context_.messaging, context_.messagingServer, check.account, check.password);
    accept();
    return;
  }
  // Read anew for each attempt, before the driver starts, because ConnectWinner passes this image
  // to the winning session.
  const int keys = LoadJYKeyContainer(context_.programFolder, context_.keyImage);
  if (keys != kKeyContainerOk) {
    platform::MessageBox(std::string(KeyContainerErrorText(keys)), "提示");
    return;
  }
  // On false the driver has shown its message and the inputs stay usable. On true they stay off
  // until the driver calls EnableInputs, ResetDialog or LoginDone.
  if (driver_.Start(check, inputs.accountType, accounts_.current)) DisableInputs();
}

void CJYLogin::OnKeyPad() {
  CKeyPad pad(this, CKeyPad::Variant::Analysis);
  // The field would silently cut a longer text, leaving a password other than the one entered.
  pad.SetMaxLength(kMaxPassword);
  pad.SetTitle("输入交易密码");
  pad.SetPosition(QCursor::pos());
  if (pad.exec() != QDialog::Accepted) {
    password_->setFocus();
    return;
  }
  // Accepting replaces the field even with an empty entry; the focus then stays on the password
  // instead of moving on to the code.
  password_->setText(pad.Input());
  (pad.Input().isEmpty() ? password_ : code_)->setFocus();
}

void CJYLogin::OnSettings() {
  // Accounts the start could not read are read again: the store may be
  // back, and the sheet should show what it holds.
  if (accounts_.unread) {
    accounts_ = LoadAccountList();
    FillAccountCombo();
  }
  bool sitesRead = true;
  CTradeSettingsSheet sheet(LoadSites(context_.tradeEntries, &sitesRead), context_.settings.currentSel,
                            GetTradeAutoMode(), accounts_, this);
  // The lambda holds the sheet and sitesRead by reference; both are locals that outlive exec().
  sheet.SetSaver([&] { return SaveSettings(sheet, sitesRead); });
  if (sheet.exec() != QDialog::Accepted) return;
  // Taken over after an accepted sheet; the new currentSel is the site a manual login connects to.
  accounts_ = sheet.AccountPage().Accounts();
  context_.settings.currentSel = sheet.SitePage().Current();
  FillAccountCombo();
  OnAccountSelected();
}

bool CJYLogin::SaveSettings(CTradeSettingsSheet& sheet, bool sitesRead) {
  // A list that could not be read is not the user's: saving it would
  // replace the stored one, so it is kept and the user told.
  if (!sitesRead || sheet.AccountPage().Accounts().unread) {
    platform::MessageBox("读取注册表失败!", "提示");
    return false;
  }
  // Sites are stored first; if that fails, the accounts are not attempted.
  if (!SaveSiteList(sheet.SitePage().Sites(), sheet.SitePage().Current(), sheet.SitePage().Automatic()) ||
      !SaveAccountList(sheet.AccountPage().Accounts())) {
    platform::MessageBox(kSettingsNotSaved, "提示");
    return false;
  }
  return true;
}

// Takes the messaging client out of the context when the login is cancelled. The pointer is
// cleared and the object is not deleted here.
void CJYLogin::reject() {
  context_.messaging = nullptr;
  QDialog::reject();
}

void CJYLogin::SetStatus(const std::string& text) {
  // An empty text leaves the last one visible.
  status_->SetText(QString::fromStdString(text));
}

// The cancel button is not in the list, so the user can leave while a login runs or after the
// crypto source failed.
void CJYLogin::SetInputsEnabled(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{branches_, types_, account_, password_, code_, login_,
                                                          settings_, keyPad_}) {
    control->setEnabled(enabled);
  }
}

void CJYLogin::DisableInputs() { SetInputsEnabled(false); }

// Branch, type and account survive; the password and the code are erased whenever the inputs come
// back.
void CJYLogin::EnableInputs() {
  SetInputsEnabled(true);
  password_->clear();
  code_->clear();
}

void CJYLogin::ResetDialog() {
  show();
  password_->clear();
  EnableInputs();
}

void CJYLogin::LoginDone() {
  // accept() hides the dialog and ends exec() without destroying the object, so the controls can
  // still be emptied afterwards.
  accept();
  EnableInputs();
}

}  // namespace tradegw
