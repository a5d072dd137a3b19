/*
 * Runs the trading login from the typed fields to an accepted session. OnLogin checks the inputs
 * and starts a race between gateway sites, which a timer polls until a site wins or all fail. The
 * winner exchanges keys, its notice triggers the login request, and the answer arrives as another
 * window message. requestSent_ ties notices and answers to the current attempt, and the inputs
 * stay disabled while it runs. A refusal resets the dialog; an acceptance fills the login result,
 * stores the user's choices and hands the session to the caller.
 */
#include "client/login/ClientLoginDlg.h"

#include <algorithm>
#include <cstring>

#include <QComboBox>
#include <QEvent>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "common/AccountInput.h"
#include "client/login/LoginSettings.h"
#include "client/login/LoginSettingsSheet.h"
#include "client/login/LoginSkin.h"
#include "client/login/LoginStore.h"
#include "client/session/KeyContainer.h"
#include "client/shell/FailedLoginCounter.h"
#include "client/shell/ImageButton.h"
#include "client/shell/ProgramFiles.h"
#include "client/shell/SaveFailure.h"
#include "common/KeyPad.h"
#include "common/SessionEvents.h"
#include "common/QmvStatic.h"
#include "common/YZM.h"
#include "common/trade/GatewayTexts.h"
#include "platform/CodePage.h"
#include "platform/Process.h"
#include "platform/Trace.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "common/QmvButton.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr uint32_t kPollTimer = 2000;
constexpr uint32_t kTokenTimer = 3;  // looks for a token until one is plugged in
constexpr int kTokenTimerMs = 3000;
constexpr uint32_t kEndAllTimer = 4000;  // the refusal that ends every client
constexpr int kEndAllDelayMs = 2000;
constexpr int kLoginButton = 1;
constexpr int kQuitButton = 2;
constexpr int kBranchCombo = 1191;
constexpr int kModeCombo = 1230;
constexpr int kPasswordEdit = 1188;
constexpr int kCodeEdit = 1189;
constexpr int kPicture = 1125;
constexpr int kStatusLine = 1321;
constexpr int kAccountKeyPad = 1133;
constexpr int kPasswordKeyPad = 1132;
constexpr int kTokenLabel = 1052;
constexpr int kSettingsButton = 3;
constexpr int kSwitchButton = 4;
constexpr int kScanButton = 1196;
constexpr int kScanSettings = 1201;
// The key-pad picture's edge, body and keys.
constexpr QColor kKeyPadEdge{31, 78, 121};
constexpr QColor kKeyPadBody{58, 124, 196};
constexpr QColor kKeyPadKeys{244, 248, 252};
constexpr int kMaxAccount = 12;
constexpr int kMaxPassword = 10;
constexpr const char* kManualClosedText =
    "连接交易服务器失败! \n当前连接方式设置为手动，建议将登录设置为自动连接";
constexpr const char* kForeignMarketText =
    "\r\n该资金账号下存在非沪A.沪B.深A.深B和创业板市场的股东账户,\r\n本网上交易系统只能处理上述四个市场的账户!\r\n";

std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

// A field that fills its array has no terminator, so the length is bounded by the array's size.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Branch names are held in the ANSI code page, as the server list has them.
std::string BranchName(const BranchRecord& branch) {
  return platform::AnsiToUtf8(FieldText(branch.name, sizeof branch.name));
}

}  // namespace

// Result, proxy and interface settings fall back to the dialog's own objects if the context passes
// none, so later code uses them without a null check.
CClientLoginDlg::CClientLoginDlg(const LoginContext& context, QWidget* parent)
    : QDialog(parent),
      context_(context),
      branch_(new QComboBox(this)),
      mode_(new QComboBox(this)),
      account_(new CAccountField(this, mode_, context_.accounts)),
      password_(new QLineEdit(this)),
      code_(new QLineEdit(this)),
      picture_(new CYZM(this, true)),
      status_(new UI::CQmvStatic(context.uiStyle == 1 ? UI::QmvLook::Client : UI::QmvLook::Standard, this)),
      tokenLabel_(new QLabel(QString::fromUtf8(kTokenLabelText), this)),
      race_(GetHandle()),
      result_(context.result ? context.result : &ownResult_),
      proxy_(context.proxy ? *context.proxy : ownProxy_),
      interface_(context.interfaceSettings ? *context.interfaceSettings : ownInterface_),
      skinned_(context.uiStyle == 1) {
  setWindowTitle(QString::fromUtf8(kLoginDlgCaption));
  // Skinned, the status line lies on the skin's fill.
  status_->SetBackColour(CLoginSkin::kFill);
  status_->SetText(QStringLiteral("按TAB键在输入框和按钮之间切换，按Enter键确认。"));
  if (context_.branches) {
    for (const BranchRecord& branch : *context_.branches) {
      branch_->addItem(QString::fromStdString(BranchName(branch)));
    }
  }
  // A stored index past the end of the list selects no branch, and CheckInputs then asks for one.
  branch_->setCurrentIndex(context_.branchIndex < branch_->count() ? context_.branchIndex : -1);
  for (const char* mode : kLoginModeTexts) mode_->addItem(QString::fromUtf8(mode));
  mode_->setCurrentIndex(context_.loginMode >= 0 && context_.loginMode < kLoginModeCount ? context_.loginMode : 0);
  // One validator serves password and picture code, so neither takes anything but digits.
  const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  password_->setEchoMode(QLineEdit::Password);
  password_->setMaxLength(kMaxPassword);
  password_->setValidator(digits);
  code_->setMaxLength(4);
  code_->setValidator(digits);
  picture_->setFixedSize(picture_->sizeHint());
  platform::SetControlIds({{branch_, kBranchCombo}, {mode_, kModeCombo}, {password_, kPasswordEdit},
                           {code_, kCodeEdit}, {picture_, kPicture}, {status_, kStatusLine},
                           {tokenLabel_, kTokenLabel}});
  const Buttons buttons = MakeButtons();
  // The controls locked while a login runs. The quit button is left out on purpose: the user can
  // leave during an attempt.
  inputs_ = {branch_,           mode_,   account_->Combo(),   password_,          code_,
             buttons.login,     buttons.settings, buttons.switchLook, buttons.accountPad, buttons.passwordPad,
             account_->Protect(), account_->Remember(), account_->Masked()};
  LayOut(buttons);

  connect(branch_, &QComboBox::activated, this, [this](int index) { context_.branchIndex = index; });
  for (QWidget* field : std::initializer_list<QWidget*>{branch_, mode_, account_->Combo(), password_, code_}) {
    field->installEventFilter(this);
  }

  // Before Fill the combo is empty, so this call sets the label for the mode and selects no
  // account.
  account_->OnModeChanged();
  account_->Fill();
  if (context_.accounts.accounts.empty()) {
    account_->Combo()->setFocus();
  } else {
    // Select also switches the login mode to the kind of the preset account.
    account_->Select(account_->Combo()->currentIndex());
    password_->setFocus();
  }
  // Comes last so that an account stored in the program folder replaces the preset chosen above.
  account_->Load(context_.programFolder);
  if (context_.imClient && context_.createMessaging) messaging_ = context_.createMessaging();
  race_.SetProxy(proxy_);
  UpdateTokenLabel();
  // Looks every 3 seconds; the tick that finds a token stops the timer in UpdateTokenLabel.
  SetTimer(kTokenTimer, kTokenTimerMs);
}

CClientLoginDlg::Buttons CClientLoginDlg::MakeButtons() {
  // In the skinned look the buttons take the skin's gradient face.
  const UI::QmvLook look = UI::QmvLookForSkinMode(skinned_ ? 1 : 0);
  auto button = [this, look](const char* text, int id) {
    auto* made = platform::MakeControl<UI::CQmvButton>(this, id, look);
    made->setText(QString::fromUtf8(text));
    return made;
  };
  auto* login = button("登 录", kLoginButton);
  auto* quit = button("退 出", kQuitButton);
  auto* settings = button("设置", kSettingsButton);
  auto* switchLook = button("换界面", kSwitchButton);
  auto* accountPad = MakeKeyPadButton(kAccountKeyPad);
  auto* passwordPad = MakeKeyPadButton(kPasswordKeyPad);
  // Makes Enter press the login button, as the first status text promises.
  login->setDefault(true);
  connect(login, &QPushButton::clicked, this, &CClientLoginDlg::OnLogin);
  // reject is virtual, so the signal reaches this class's override, which drops the messaging
  // client as well.
  connect(quit, &QPushButton::clicked, this, &QDialog::reject);
  connect(settings, &QPushButton::clicked, this, &CClientLoginDlg::OnSettings);
  connect(switchLook, &QPushButton::clicked, this, &CClientLoginDlg::OnSwitchInterface);
  // Target is asked at the moment of the click, because the protection option decides which field
  // takes the account.
  connect(accountPad, &QPushButton::clicked, this,
          [this] { OpenKeyPad(QStringLiteral("输入账号"), kMaxAccount, account_->Target(), password_); });
  connect(passwordPad, &QPushButton::clicked, this,
          [this] { OpenKeyPad(QStringLiteral("输入交易密码"), kMaxPassword, password_, code_); });
  return {login, quit, settings, switchLook, accountPad, passwordPad};
}

QImage CClientLoginDlg::KeyPadPicture() {
  // A keyboard seen from above: a blue body with two rows of keys and a
  // space bar. Drawn without smoothing, so every pixel is one of its three
  // colours or clear.
  QImage picture(kKeyPadPictureSize, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(kKeyPadEdge);
  painter.setBrush(kKeyPadBody);
  // An outline drawn with a pen reaches one pixel beyond the given size, hence the -1 that keeps
  // it inside the picture.
  painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kKeyPadKeys);
  for (int row : {3, 7}) {
    // Keys are 3 wide with a gap of 1, and the loop stops short of the right edge. In a picture 24
    // pixels wide they would start at 3, 7, 11 and 15.
    for (int column = 3; column + 3 < picture.width() - 2; column += 4) painter.drawRect(column, row, 3, 3);
  }
  painter.drawRect(6, 11, picture.width() - 12, 2);
  return picture;
}

QPushButton* CClientLoginDlg::MakeKeyPadButton(int id) {
  // The picture in the grey copy at rest and in colour under the pointer,
  // with no edge, over the dialog's own background.
  auto* button = platform::MakeControl<CImageButton>(this, id);
  button->SetIcon(KeyPadPicture(), shell::kIconGrey);
  button->SetDrawBorder(false);
  button->SetTransparent();
  // Leaves 3 pixels around the picture on each side.
  button->setFixedSize(kKeyPadPictureSize + QSize(6, 6));
  return button;
}

void CClientLoginDlg::LayOut(const Buttons& buttons) {
  auto* form = new QGridLayout;
  const std::pair<QLabel*, QWidget*> rows[] = {{new QLabel(QStringLiteral("营 业 部"), this), branch_},
                                               {new QLabel(QStringLiteral("登录方式"), this), mode_},
                                               {account_->Label(), account_->Combo()},
                                               {new QLabel(QStringLiteral("交易密码"), this), password_},
                                               {new QLabel(QStringLiteral("验 证 码"), this), code_}};
  int row = 0;
  for (const auto& [label, widget] : rows) {
    form->addWidget(label, row, 0);
    form->addWidget(widget, row++, 1);
  }
  // The masked field takes the combo's place while the account is protected.
  form->addWidget(account_->Masked(), 2, 1);
  form->addWidget(buttons.accountPad, 2, 2);
  form->addWidget(buttons.passwordPad, 3, 2);
  // The loop leaves row at 5, so the picture lands in row 4, beside the code field it belongs to.
  form->addWidget(picture_, row - 1, 2);
  // The anti-virus library is missing here: its scan controls are hidden.
  auto* scan = new QPushButton(QStringLiteral("木马检测"), this);
  auto* scanSettings = new QLabel(QStringLiteral("木马检测设置"), this);
  platform::SetControlId(scan, kScanButton);
  platform::SetControlId(scanSettings, kScanSettings);
  scan->setEnabled(false);
  scan->hide();
  scanSettings->hide();
  auto* options = new QHBoxLayout;
  for (QWidget* option : std::initializer_list<QWidget*>{account_->Protect(), account_->Remember(), scan, scanSettings}) {
    options->addWidget(option);
  }
  options->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(buttons.switchLook);
  bottom->addStretch();
  for (QWidget* button : {buttons.login, buttons.quit, buttons.settings}) bottom->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tokenLabel_);
  layout->addLayout(form);
  layout->addLayout(options);
  layout->addWidget(status_);
  layout->addLayout(bottom);
  // What follows exists in the skinned look alone. skinClose_ is set here, so code that uses it
  // has to test skinned_ first.
  if (!skinned_) return;
  // Without a frame the window has no title bar, so the dialog brings its own close button and is
  // moved through the mouse handlers.
  setWindowFlag(Qt::FramelessWindowHint);
  skinTitle_.load(QString::fromStdString(shell::GetUiResPath(context_.programFolder, "flag_title")));
  auto* close = new QPushButton(QStringLiteral("×"), this);
  connect(close, &QPushButton::clicked, this, &CClientLoginDlg::reject);
  skinClose_ = close;
  // Room for the title band above the fields.
  layout->setContentsMargins(16, 2 * CLoginSkin::kBandLines, 16, 2 * CLoginSkin::kRegionCut);
}

bool CClientLoginDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    const std::pair<QObject*, const char*> hints[] = {{code_, "请输入右边图片中的4位数字"},
                                                      {password_, "请输入交易密码"},
                                                      {account_->Combo(), "请输入或选择预设账号"},
                                                      {branch_, "请选择开户的营业部"},
                                                      {mode_, "请选择账号类型"}};
    for (const auto& [field, hint] : hints) {
      if (field == watched) SetStatus(QString::fromUtf8(hint));
    }
  }
  // The event is always passed on: the filter adds a hint and takes nothing from the field.
  return QDialog::eventFilter(watched, event);
}

void CClientLoginDlg::OnSettings() {
  // The sheet works on these values; the dialog's own state changes only after it is accepted.
  LoginSettingsValues values;
  values.accounts = context_.accounts;
  // Accounts the start could not read are read again: the store may be
  // back, and the sheet should show what it holds.
  if (values.accounts.unread) shell::LoadUserAccounts(values.accounts);
  bool serversRead = true;
  values.tradeServers = LoadTradeServerList(*context_.tradeEntries, serversRead);
  values.tradeServersUnread = !serversRead;
  values.selectedSite = context_.manualSite;
  // A token login races automatically whatever the setting, so the sheet shows the choice as fixed
  // while a token is plugged in.
  values.automaticFixed = TokenPresent();
  values.automatic = context_.autoMode || values.automaticFixed;
  values.proxy = proxy_;
  CLoginSettingsSheet sheet(values, interface_, this);
  sheet.SetStore(StoreSettings);
  if (sheet.exec() == QDialog::Accepted) {
    values = sheet.Values();
    context_.accounts = values.accounts;
    context_.manualSite = values.selectedSite;
    context_.autoMode = values.automatic;
    proxy_ = values.proxy;
    interface_ = values.ui;
    // The race was given the earlier proxy in the constructor and has to be told of the new one.
    race_.SetProxy(proxy_);
    // The list may have changed length or order, so the combo is rebuilt before the selection is
    // applied to it.
    account_->Fill();
    account_->Select(account_->Combo()->currentIndex());
  }
  if (account_->Text().isEmpty()) {
    account_->Combo()->setFocus();
  } else {
    (password_->text().isEmpty() ? password_ : platform::FindControl(this, kLoginButton))->setFocus();
  }
}

// Each group is stored whole or not at all; every group is tried, so one
// that cannot be written does not keep the others from their store.
bool CClientLoginDlg::StoreSettings(const LoginSettingsValues& values) {
  bool stored = shell::SaveTradeServers(values.tradeServers, values.selectedSite, values.automatic ? 1 : 0);
  // The save stands left of && so that an earlier failure cannot skip it; the same holds for the
  // two below.
  stored = shell::SaveProxySettings(values.proxy) && stored;
  stored = shell::SaveUserAccounts(values.accounts) && stored;
  return shell::SaveInterfaceSettings(values.ui) && stored;
}

void CClientLoginDlg::OnSwitchInterface() {
  // The other look is the stored one the new start reads: not stored, the
  // dialog stays.
  if (!shell::WriteUiStyle(context_.uiStyle == 1 ? 0 : 1)) {
    shell::TellSaveFailed(this);
    return;
  }
  reject();
  if (!context_.programPath.empty()) platform::StartProgram(context_.programPath, {});
}

void CClientLoginDlg::reject() {
  messaging_.reset();
  QDialog::reject();
}

bool CClientLoginDlg::TokenPresent() { return context_.tokens && IsTokenPresent(*context_.tokens); }

void CClientLoginDlg::UpdateTokenLabel() {
  const bool present = TokenPresent();
  // The search ends with the first token seen, so the label stays even if the token is pulled out
  // later. StartRace and BuildTokenRequest ask afresh.
  if (present) KillTimer(kTokenTimer);
  tokenLabel_->setVisible(present);
}

// Cancelling leaves the field's text alone. Accepting replaces it, even with an empty text; the
// focus then stays on the field, while a real input moves it on to the next one.
void CClientLoginDlg::OpenKeyPad(const QString& title, int maxLength, QLineEdit* target, QWidget* next) {
  CKeyPad pad(this, CKeyPad::Variant::TradingClient, UI::QmvLookForSkinMode(skinned_ ? 1 : 0));
  pad.SetMaxLength(maxLength);
  pad.SetTitle(title);
  pad.SetPosition(QCursor::pos());
  if (pad.exec() != QDialog::Accepted) {
    target->setFocus();
    return;
  }
  target->setText(pad.Input());
  (pad.Input().isEmpty() ? static_cast<QWidget*>(target) : next)->setFocus();
}

CClientLoginDlg::~CClientLoginDlg() = default;

void CClientLoginDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  platform::Trace("login dialog shown: %s\n", windowTitle().toUtf8().constData());
}

void CClientLoginDlg::paintEvent(QPaintEvent* event) {
  if (!skinned_) {
    QDialog::paintEvent(event);
    return;
  }
  QPainter painter(this);
  CLoginSkin::Paint(painter, size(), skinTitle_);
}

void CClientLoginDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!skinned_) return;
  // The mask is cut for one exact size and has to be made again at each change.
  setMask(CLoginSkin::WindowRegion(size()));
  skinClose_->setGeometry(CLoginSkin::CloseButtonRect(size()));
}

void CClientLoginDlg::mousePressEvent(QMouseEvent* event) {
  // Keeps the distance from the window's corner to the pointer. With the window at (100, 100) and
  // a press at (130, 110) it is (30, 10); a drag to (150, 120) then moves the window to (120,
  // 110).
  if (event->button() == Qt::LeftButton) dragOffset_ = event->globalPosition().toPoint() - pos();
  QDialog::mousePressEvent(event);
}

void CClientLoginDlg::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - dragOffset_);
  QDialog::mouseMoveEvent(event);
}

QString CClientLoginDlg::StatusText() const { return status_->text(); }

void CClientLoginDlg::SetStatus(const QString& text) {
  // An empty text leaves the previous one, as the status line always did.
  status_->SetText(text);
}

// Enabling also starts a new entry: password and code are emptied, so every failed attempt has
// them typed again. The focus is set after enabling, since a disabled field cannot take it.
void CClientLoginDlg::SetInputsEnabled(bool enabled) {
  for (QWidget* input : inputs_) input->setEnabled(enabled);
  if (!enabled) return;
  password_->clear();
  code_->clear();
  password_->setFocus();
}

void CClientLoginDlg::ResetDialog() { SetInputsEnabled(true); }

// The state of the previous attempt is cleared before the checks, so a late notice from it finds
// nothing to continue. The inputs are locked once a race is really under way.
void CClientLoginDlg::OnLogin() {
  KillTimer(kPollTimer);
  race_.NewAttempt();
  requestSent_ = false;
  tokenRace_ = false;
  if (!CheckInputs()) return;
  SetStatus(QStringLiteral("正在建立网络连接..."));
  if (StartRace()) SetInputsEnabled(false);
}

// Tests the fields from top to bottom and stops at the first fault with a status text or a box.
// Success leaves request_ filled for SendLoginRequest.
bool CClientLoginDlg::CheckInputs() {
  const int branch = branch_->currentIndex();
  if (branch < 0 || !context_.branches || static_cast<size_t>(branch) >= context_.branches->size()) {
    SetStatus(QStringLiteral("请选择营业部"));
    branch_->setFocus();
    return false;
  }
  const int mode = mode_->currentIndex();
  // An account type of 0 means that the selected mode names no kind of account.
  if (AccountTypeOfMode(mode) == 0) {
    SetStatus(QStringLiteral("请选择账号类型"));
    mode_->setFocus();
    return false;
  }
  const std::string typed = Trimmed(account_->Text());
  if (typed.empty()) {
    SetStatus(mode == 0 ? QStringLiteral("请输入资金账号") : QStringLiteral("请输入股东代码"));
    account_->Combo()->setFocus();
    return false;
  }
  const BranchRecord& record = (*context_.branches)[static_cast<size_t>(branch)];
  // The check takes the branch code as well and returns the account in the form that goes into the
  // request, which may differ from the typed text.
  const AccountCheck account = CheckAccountInput(mode, typed, FieldText(record.code, sizeof record.code));
  if (!account.accepted) {
    account_->Combo()->clearEditText();
    SetStatus(QString::fromStdString(account.message));
    account_->Combo()->setFocus();
    return false;
  }
  const std::string password = Trimmed(password_->text());
  if (password.empty()) {
    SetStatus(QStringLiteral("请输入交易密码"));
    password_->setFocus();
    return false;
  }
  // Kept for the checks of order passwords later in the run.
  result_->KeepPasswordDigest(password);
  switch (wrongCodes_.Check(code_->text().toStdString(), picture_->Code())) {
    case WrongCodeCounter::Result::Right:
      break;
    case WrongCodeCounter::Result::Empty:
      SetStatus(QStringLiteral("请输入右边图片中的4位数字"));
      code_->setFocus();
      return false;
    case WrongCodeCounter::Result::Wrong:
      platform::MessageBox(this, "请输入正确的验证码", "提示", platform::MB_OK | platform::MB_ICONERROR);
      code_->clear();
      code_->setFocus();
      picture_->Regenerate();
      return false;
    // Too many wrong codes close the login dialog; the counter belongs to the dialog and runs on
    // across attempts.
    case WrongCodeCounter::Result::TooMany:
      platform::MessageBox(this, "验证码输入错误" + std::to_string(wrongCodes_.Count()) + "次, 必需重新登录。",
                           "提示", platform::MB_OK | platform::MB_ICONWARNING);
      reject();
      return false;
  }
  if (!context_.keyContainerError.empty()) {
    platform::MessageBox(this, context_.keyContainerError, "提示", platform::MB_OK | platform::MB_ICONWARNING);
    return false;
  }
  // Emptied first so that nothing from an earlier attempt stays in the request.
  request_ = {};
  request_.accountType = AccountTypeOfMode(mode);
  request_.account = account.account;
  request_.password = password;
  request_.diskSerial = context_.diskSerial;
  request_.adapterAddress = context_.adapterAddress;
  return true;
}

bool CClientLoginDlg::StartManualRace() {
  const ManualSite choice = ChooseManualSite(*context_.tradeEntries, context_.manualSite);
  if (choice.result == ManualSiteResult::NoSites) {
    SetStatus(QStringLiteral("参数错误"));
    return false;
  }
  if (choice.result == ManualSiteResult::Unreadable) return false;
  // A site needs a host name and a port of at least 1 before a connection is tried.
  if (choice.site.host[0] == 0 || choice.site.port < 1) {
    SetStatus(QStringLiteral("服务器地址错误,请重新设置或重新下载安装软件。"));
    return false;
  }
  // The manual choice runs as a race with a single site, so polling and the steps after a win are
  // the same as in the automatic case.
  race_.Start(kRaceManual, std::span(&choice.site, 1), JY::PkgTickCount());
  SetTimer(kPollTimer, 1);
  return true;
}

// A token comes first and overrides the manual setting; then the manual site; then the group for
// the branch. An empty group is reported and leaves the inputs enabled.
bool CClientLoginDlg::StartRace() {
  std::vector<TradeEntryRecord> group;
  if (TokenPresent()) {
    tokenRace_ = true;
    if (context_.tokenEntries) group = TokenRaceGroup(*context_.tokenEntries);
  } else if (!context_.autoMode) {
    return StartManualRace();
  } else {
    // The index needs no check here, because OnLogin runs CheckInputs first.
    const BranchRecord& branch = (*context_.branches)[static_cast<size_t>(branch_->currentIndex())];
    // A missing VIP list is passed on as an empty one.
    const auto vip = context_.vipEntries ? std::span<const TradeEntryRecord>(*context_.vipEntries)
                                         : std::span<const TradeEntryRecord>();
    group = FirstRaceGroup(branch, *context_.tradeEntries, vip, IsVipCustomer());
  }
  if (group.empty()) {
    platform::MessageBox(this, "读取配置文件失败，请重新下载安装软件。", "提示",
                         platform::MB_OK | platform::MB_ICONINFORMATION);
    // A blank, because SetStatus with an empty text would leave the connecting message standing.
    SetStatus(QStringLiteral(" "));
    return false;
  }
  race_.Start(kRaceFirstGroup, group, JY::PkgTickCount());
  SetTimer(kPollTimer, 1);
  return true;
}

void CClientLoginDlg::OnTimer(uint32_t id) {
  if (id == kTokenTimer) {
    UpdateTokenLabel();
    return;
  }
  if (id == kEndAllTimer) {
    // Stopped at its first tick, so the signal to the other clients goes out once.
    KillTimer(kEndAllTimer);
    if (context_.failedLogins) context_.failedLogins->SignalAll();
    return;
  }
  // Poll is reached for the poll timer alone and returns true when the race is decided, won or
  // lost.
  if (id != kPollTimer || !race_.Poll(JY::PkgTickCount())) return;
  KillTimer(kPollTimer);
  OnRaceOver();
}

// A lost first group is followed by one race among the public sites. That race has its own mode,
// so losing it ends the attempt instead of starting another round.
void CClientLoginDlg::OnRaceOver() {
  if (race_.TakeWinner()) {
    ConnectWinner();
    return;
  }
  if (race_.Mode() == kRaceManual) {
    FailRace(kManualClosedText);
    return;
  }
  // The token sites have no fallback: the token login needs one of them.
  if (race_.Mode() == kRaceFirstGroup && !tokenRace_) {
    const std::vector<TradeEntryRecord> group = PublicRaceGroup(*context_.tradeEntries);
    if (!group.empty()) {
      race_.Start(kRacePublic, group, JY::PkgTickCount());
      SetTimer(kPollTimer, 1);
      return;
    }
  }
  FailRace(kRaceFailedText);
}

void CClientLoginDlg::FailRace(const char* text) {
  platform::MessageBox(this, text, "提示", platform::MB_OK | platform::MB_ICONINFORMATION);
  // Before the status text, because the focus returning to the password field puts that field's
  // hint on the status line.
  SetInputsEnabled(true);
  SetStatus(QStringLiteral("未能连接服务器"));
}

void CClientLoginDlg::ConnectWinner() {
  JY::CPkgSession* session = race_.Winner();
  if (race_.Mode() != kRaceManual) session->RequestServerList();
  // The certificate goes out only after the keys are loaded. From here the dialog waits for the
  // session's key notice in WindowProc.
  if (!session->LoadClientKeys(context_.keyImage) || !session->SendClientCert()) {
    FailRace(kRaceFailedText);
    return;
  }
  SetStatus(QStringLiteral("正在连接服务器[%1]，请稍候......").arg(QString::fromStdString(session->GetSiteName())));
}

platform::LRESULT CClientLoginDlg::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_SESSION_NOTIFY && wParam == EV_JY_KEY && lParam == 1) {
    // Posted: a notice from a session of an earlier attempt finds no winner
    // with the gateway's key, or the request of this attempt already sent
    // (it stays sent until the next attempt).
    const JY::CPkgSession* winner = race_.Winner();
    if (winner && winner->HasServerKey() && !requestSent_) SendLoginRequest();
    return 0;
  }
  if (message == WM_TRADE_ANSWER) {
    // An answer is taken only while a request of the current attempt is out.
    if (requestSent_) OnTradeAnswer(wParam, lParam);
    return 0;
  }
  return platform::MessageWindow::WindowProc(message, wParam, lParam);
}

// Reads the token's serial, has the token sign the winner's challenge text and puts both into the
// request. Either step failing gives its own message and returns false.
bool CClientLoginDlg::BuildTokenRequest(std::vector<uint8_t>& request) {
  // The token is asked again: one pulled out since the race fails here.
  std::string serial, signature;
  const char* failure = nullptr;
  if (!GetTokenId(*context_.tokens, serial)) {
    failure = kInsertTokenText;
  } else if (!SignChallenge(*context_.tokens, context_.tokenPin, serial, race_.Winner()->ChallengeText(), signature)) {
    failure = kTokenCheckFailedText;
  }
  if (failure) {
    // The inputs stay disabled: only quitting remains.
    platform::MessageBox(this, failure, kTokenPromptTitle, platform::MB_OK | platform::MB_ICONINFORMATION);
    return false;
  }
  request = BuildTokenLoginRequest(request_, signature, serial);
  return true;
}

void CClientLoginDlg::SendLoginRequest() {
  std::vector<uint8_t> request;
  bool built = true;
  if (tokenRace_) {
    built = BuildTokenRequest(request);
  } else {
    request = BuildLoginRequest(request_);
  }
  // The characters are overwritten before clear, which by itself need not touch them. This comes
  // ahead of the test of built, so a failed token request loses the password too; the next attempt
  // fills it again from the field.
  std::fill(request_.password.begin(), request_.password.end(), '\0');
  request_.password.clear();
  if (!built) return;
  // Set from the result, so a second key notice cannot send the request twice, while a failed send
  // leaves it false.
  requestSent_ = race_.Winner()->SendCommand(request);
  std::fill(request.begin(), request.end(), 0);
  if (!requestSent_) FailRace(kRaceFailedText);
}

// The parameters have two meanings. With lParam 0, wParam is an error number from 1 to 3, so 2
// picks the second text; otherwise lParam points at the answer and wParam is its length in bytes.
void CClientLoginDlg::OnTradeAnswer(platform::WPARAM wParam, platform::LPARAM lParam) {
  if (lParam == 0) {
    static constexpr const char* kFailures[] = {"处理失败!(rsaVerify)", "处理失败!(rsaDecryptAll)",
                                                "处理失败!(desDecryptAllInECB)"};
    if (wParam < 1 || wParam > 3) return;
    platform::MessageBox(this, kFailures[wParam - 1], "警告", platform::MB_OK);
    ResetDialog();
    return;
  }
  const LoginAnswer answer = ReadLoginAnswer(
      std::span(reinterpret_cast<const uint8_t*>(lParam), static_cast<size_t>(wParam)), context_.downloadPage);
  switch (answer.outcome) {
    case LoginOutcome::Invalid:
      platform::MessageBox(this, "处理失败!返回结果非法", "警告", platform::MB_OK);
      ResetDialog();
      return;
    case LoginOutcome::Notice:
      // A notice comes ahead of the real answer, so it is kept and the dialog goes on waiting with
      // its inputs locked.
      result_->SetNoticeText(answer.message);
      return;
    case LoginOutcome::Refused:
      OnRefused(answer.message);
      return;
    case LoginOutcome::NoAccounts:
    case LoginOutcome::Accepted:
      break;
  }
  // One box for each such account, shown before the test for an empty account list, so both
  // messages can appear.
  for (int i = 0; i < answer.foreignAccounts; ++i) {
    platform::MessageBox(this, kForeignMarketText, kLoginDlgCaption, platform::MB_OK);
  }
  if (answer.outcome == LoginOutcome::NoAccounts) {
    platform::MessageBox(this, "您没有股东代码信息！请与营业部联系。", kLoginDlgCaption, platform::MB_OK);
    ResetDialog();
    return;
  }
  OnAccepted(answer);
}

void CClientLoginDlg::OnRefused(const std::string& message) {
  // Without a shared counter the count stays 0 and the limit is never reached.
  const uint32_t count = context_.failedLogins ? context_.failedLogins->Increment() : 0;
  if (count > kMostFailedLogins) {
    // Past the limit no refusal text is shown and the inputs stay locked; 2 seconds later the
    // timer signals all clients.
    SetTimer(kEndAllTimer, kEndAllDelayMs);
    return;
  }
  const std::string text = platform::AnsiToUtf8(message);
  // This refusal gets a fuller text in the box, while the status line below still carries the
  // gateway's own words.
  if (trade::Says(text, trade::GatewayText::kNoOnlineChannel)) {
    platform::MessageBox(this, "您未开通“网上交易”委托方式；\r\n如果开通了“移动数字证书”方式，请正确插入U-Key。", "提示",
                         platform::MB_OK | platform::MB_ICONINFORMATION);
  } else {
    platform::MessageBox(this, text, "登录提示", platform::MB_OK | platform::MB_ICONWARNING);
  }
  // The next try needs a new picture code: the one just used went to the
  // gateway with the refused password. The status line says why, after
  // the reset has put the focus (and its hint) back on the password.
  picture_->Regenerate();
  ResetDialog();
  SetStatus(QString::fromStdString(text));
}

std::string CClientLoginDlg::SelectAccountBranch(const LoginAnswer& answer) {
  const std::optional<size_t> index = SelectBranchFromAccount(*context_.branches, answer.accounts);
  // No match gives an empty code and leaves the selection as the user made it.
  if (!index) return {};
  const BranchRecord& named = (*context_.branches)[*index];
  const BranchRecord& selected = (*context_.branches)[static_cast<size_t>(branch_->currentIndex())];
  const std::string code = FieldText(named.code, sizeof named.code);
  // Codes are compared rather than indexes: if two entries share a code, the user's choice between
  // them stands.
  if (FieldText(selected.code, sizeof selected.code) != code) branch_->setCurrentIndex(static_cast<int>(*index));
  return code;
}

void CClientLoginDlg::SignOnMessaging(const LoginAnswer& answer, const std::string& qmvtSection,
                                      const std::string& accountBranchCode) {
  if (!messaging_ || !answer.blocks.hasMessagingLogin) return;
  // The client is given up if messaging is off for this user or this branch, so no sign-on is
  // tried.
  if (!context_.imClient || !BranchHasMessaging(qmvtSection, accountBranchCode, answer.blocks.branchNumber) ||
      MessagingAutoLoginDisabled()) {
    messaging_.reset();
    return;
  }
  messaging_->SetServer(context_.messagingAddress, context_.messagingPort);
  // Starts at a value outside the two that count as success, so a call that leaves it unset is
  // reported as a failure.
  int32_t signedOn = -1;
  if (!messaging_->Login(answer.blocks.messagingLogin, context_.programFolder + "/pri.dat", 2, signedOn) ||
      (signedOn != 0 && signedOn != 1)) {
    platform::MessageBox(this, "登录岚曜通失败!", "", platform::MB_OK);
  }
  // The client is handed over even after a failed sign-on; the trading login does not depend on
  // it.
  if (context_.messagingClient) *context_.messagingClient = std::move(messaging_);
}

// Reached for an accepted answer with accounts. Failures to store anything are traced or told but
// never undo the login.
void CClientLoginDlg::OnAccepted(const LoginAnswer& answer) {
  result_->TakeAnswer(answer, race_.Winner()->GetSiteName());
  // May move the branch selection, so it has to come before the selected branch is read below.
  const std::string accountBranchCode = SelectAccountBranch(answer);
  const BranchRecord& branch = (*context_.branches)[static_cast<size_t>(branch_->currentIndex())];
  const std::string branchCode = FieldText(branch.code, sizeof branch.code);
  result_->SetBranch(BranchName(branch), branchCode, accountBranchCode, mode_->currentIndex());
  // The user's choices for the next login: told when they are not kept;
  // the login itself holds. The login's own record of the branch and the
  // mode is not told again on a store the start could not read (and said
  // so); an account the user asked to remember always is.
  const bool recorded = SaveLoginChoice({BranchName(branch), branchCode, mode_->currentIndex(),
                                         context_.manualSite, context_.accounts.currentSel});
  if (!recorded) platform::Trace("login: the branch and the mode of this login were not stored\n");
  // Save stands first so that it runs in any case. If the branch was not recorded but the accounts
  // were already marked unread, a successful Save still counts as stored and no box appears.
  const bool stored = account_->Save(context_.programFolder) && (recorded || context_.accounts.unread);
  result_->ReadStoredNotice(context_.noticeFolder);
  // What the server tells at every login is stored again at the next one.
  if (!AddCustomerClass(answer.classLetter, answer.specialLetter) ||
      !SaveInfoLoginAccount(answer.fundAccount, answer.classLetter)) {
    platform::Trace("login: the customer class could not be stored\n");
  }
  const std::string qmvtSection = ReadQmvTSection(context_.serverListPath);
  SignOnMessaging(answer, qmvtSection, accountBranchCode);
  if (!UpdateQmvTSwitch(qmvtSection, accountBranchCode, result_->BranchNumber())) {
    platform::Trace("login: the messaging switch could not be stored\n");
  }
  if (!stored) shell::TellSaveFailed(this);
  if (context_.riskTables) result_->CopyRiskTables(*context_.riskTables);
  // A successful login starts the count of failures again from zero.
  if (context_.failedLogins) context_.failedLogins->Reset();
  KillTimer(kPollTimer);
  KillTimer(kTokenTimer);
  // Ownership of the session passes to the caller here, after the site name has been read from it;
  // the race no longer holds it once the dialog closes.
  if (context_.tradeSession) *context_.tradeSession = race_.ReleaseWinner();
  accept();
}
