/*
 * Collects, checks and sends a request to open a fund account. Three document tables (customer,
 * document types, registrars) fill the controls, either at construction or when their window
 * messages arrive, and each sets a loaded flag that OnSubmit requires. ConfirmNotices must succeed
 * before the buttons can be enabled. OnSubmit then validates, compares the typed document number
 * with the record, asks for confirmation and calls SendOpenAccount, which waits through round_;
 * OnAnswer accepts the reply while that wait is open.
 */
#include "client/funds/FoundKH.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>

#include "client/funds/KHNoticeDlg.h"
#include "client/queries/QueryAnswer.h"
#include "client/queries/RecordText.h"
#include "client/services/RiskGradeDlg.h"
#include "client/session/RequestRound.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/ColorLabel.h"
#include "client/shell/CustomerFacts.h"
#include "client/widgets/RequestWaitDlg.h"
#include "client/widgets/SkinKit.h"
#include "common/trade/FieldList.h"
#include "common/trade/FundRequests.h"
#include "common/trade/FundRows.h"
#include "common/trade/TradeCodes.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/ProgramFolder.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace funds {
namespace {

struct Code {
  const char* code;
  const char* text;
};
// OnCustInfoReady looks the customer's kind up among these codes. A character not listed here
// makes the kind invalid and keeps the buttons disabled.
constexpr Code kKinds[] = {{"0", "个人"}, {"1", "机构"}, {"N", "未知"}};
constexpr Code kDividends[] = {{"0", "红利转投资"}, {"1", "现金分红"}};
constexpr Code kDeliveries[] = {{"0", "经济寄送"}, {"1", "不寄送"}, {"2", "按月"},
                                {"3", "按季"},     {"4", "按半年"}, {"5", "按年"}};
constexpr Code kAccountFlags[] = {{"01", "新开基金帐号"}, {"08", "已经其他渠道开户"}};
constexpr char kOtherChannel[] = "08";
constexpr char kMissingHint[] = "请到营业部补充修改资料后开户。";

QString U(const char* text) { return QString::fromUtf8(text); }

// Stores the code as the entry's item data, where CodeOf reads it back, so the shown text can
// change without touching the request. A selected value of -1 leaves the box without a choice.
template <size_t N>
void Fill(QComboBox& box, const Code (&codes)[N], int selected) {
  box.clear();
  for (const Code& code : codes) box.addItem(U(code.text), QString::fromLatin1(code.code));
  box.setCurrentIndex(selected);
}

// The controls hold Unicode while the request and the counter's record hold ANSI, so text passes
// through here before it is sent or compared.
std::string Ansi(const QString& text) { return platform::Utf8ToAnsi(text.toStdString()); }
std::string CodeOf(const QComboBox& box) {
  return box.currentIndex() < 0 ? std::string() : box.currentData().toString().toStdString();
}

}  // namespace

// The order is that of trade::FundAccountOpeningFields, 19 values in all, so an entry cannot be
// moved or dropped alone. Registrar 3 becomes the text "3" at index 2, and index 8 is the constant
// "2". The dividend and delivery codes must be exactly one character, which also rejects the empty
// code of a box without a choice.
std::optional<std::vector<std::string>> AccountOpeningValues(const AccountOpeningInput& in) {
  if (in.registrarNo < 0 || in.dividend.size() != 1 || in.delivery.size() != 1) return std::nullopt;
  return std::vector<std::string>{in.assetAccount, in.accountFlag, std::to_string(in.registrarNo),
                                  in.fundAccount,  in.dividend,    in.delivery,
                                  "",              "",             "2",
                                  in.userName,     std::string(1, in.userKind), std::string(1, in.idType),
                                  in.id,           in.address,     in.zip,
                                  in.tel,          in.mobile,      in.email,
                                  std::string(1, in.sex)};
}

// Length is counted in QString characters, not in UTF-8 bytes. With length 6, "10003" counts 5 and
// gives the length message, while "100032" passes. Empty text is reported first, so it gets the
// missing-data message whatever the length.
std::optional<std::string> OpeningFieldProblem(const char* label, const std::string& text, int length) {
  if (text.empty()) return platform::Printf("缺少“%s”资料，%s", label, kMissingHint);
  if (length > 0 && static_cast<int>(QString::fromStdString(text).size()) != length) {
    return platform::Printf("%s长度为%d", label, length);
  }
  return std::nullopt;
}

CFoundKH::CFoundKH(CPageServices& owner, QWidget* parent, int waitTimeoutMs)
    : CRequestPage(owner, parent),
      assetAccount_(platform::MakeControl<QLineEdit>(this, kAssetAccountId)),
      company_(platform::MakeControl<QComboBox>(this, kCompanyId)),
      dividend_(platform::MakeControl<QComboBox>(this, kDividendId)),
      delivery_(platform::MakeControl<QComboBox>(this, kDeliveryId)),
      accountFlag_(platform::MakeControl<QComboBox>(this, kAccountFlagId)),
      fundAccount_(platform::MakeControl<QLineEdit>(this, kFundAccountId)),
      fundAccountCaption_(platform::MakeLabel(this, "基金帐号", 1170)),
      fundAccountStar_(platform::MakeLabel(this, "*", 1171)),
      kind_(platform::MakeControl<QComboBox>(this, 1135)),
      idType_(platform::MakeControl<QComboBox>(this, kIdTypeId)),
      idNumber_(platform::MakeControl<QLineEdit>(this, kIdNumberId)),
      name_(platform::MakeControl<QLineEdit>(this, kNameId)),
      address_(platform::MakeControl<QLineEdit>(this, kAddressId)),
      zip_(platform::MakeControl<QLineEdit>(this, kZipId)),
      tel_(platform::MakeControl<QLineEdit>(this, 1138)),
      mobile_(platform::MakeControl<QLineEdit>(this, 1139)),
      email_(platform::MakeControl<QLineEdit>(this, 1140)),
      male_(platform::MakeControl<QRadioButton>(this, 1151, U("男"))),
      female_(platform::MakeControl<QRadioButton>(this, 1152, U("女"))),
      submit_(widgets::MakeButton(this, U("确定"), kSubmitId, owner.Skinned())),
      clear_(widgets::MakeButton(this, U("清除"), kClearId, owner.Skinned())),
      round_(waitTimeoutMs) {
  auto* title = platform::MakeControl<CColorLabel>(this, 1052, owner.Skinned());
  title->SetLabelFont(150, 700, false, false, "楷体_GB2312");
  title->setText(U("基金账户开户"));
  title->SetLabel(Qt::black, palette().color(QPalette::Button), QString(), CColorLabel::kCentred);

  auto* grid = new QGridLayout(this);
  grid->addWidget(title, 0, 0, 1, 4);
  int line = 1;
  // Column 0 puts the caption in grid column 0 and the control in 1; column 1 uses 2 and 3. The
  // row advances only after the right-hand column, so a left-hand entry must be followed by a
  // right-hand one, by addPair or by a manual step.
  auto add = [&](const char* caption, QWidget* control, int column) {
    grid->addWidget(new QLabel(U(caption), this), line, column * 2);
    grid->addWidget(control, line, column * 2 + 1);
    if (column == 1) ++line;
  };
  add("资产账户", assetAccount_, 0);
  add("基金登记公司", company_, 1);
  add("分红方式", dividend_, 0);
  add("账单方式", delivery_, 1);
  add("开户标志", accountFlag_, 0);
  // Two controls side by side in the right-hand column.
  auto addPair = [&](QWidget* first, QWidget* second) {
    auto* pair = new QHBoxLayout;
    pair->addWidget(first);
    pair->addWidget(second);
    grid->addLayout(pair, line++, 3);
  };
  grid->addWidget(fundAccountCaption_, line, 2);
  addPair(fundAccount_, fundAccountStar_);
  add("证件类型", idType_, 0);
  add("证件号码", idNumber_, 1);
  add("用户名称", name_, 0);
  addPair(male_, female_);
  add("联系地址", address_, 0);
  add("邮政编码", zip_, 1);
  add("电话", tel_, 0);
  add("移动电话", mobile_, 1);
  add("Email", email_, 0);
  // The Email entry has no right-hand neighbour, so the row is advanced by hand; otherwise the
  // buttons would land on the same row.
  ++line;
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(submit_);
  buttons->addWidget(clear_);
  grid->addLayout(buttons, line++, 0, 1, 4);
  grid->setRowStretch(line, 1);
  // The kind box is never shown. It serves as the lookup table for the customer's kind code.
  kind_->hide();

  assetAccount_->setText(QString::fromStdString(platform::AnsiToUtf8(owner_.FundAccount())));
  female_->setChecked(true);
  Fill(*kind_, kKinds, -1);
  Fill(*dividend_, kDividends, 0);
  Fill(*delivery_, kDeliveries, 1);
  Fill(*accountFlag_, kAccountFlags, 0);
  // The signals are connected further down, so the initial state of the fund account controls has
  // to be set by a direct call.
  OnAccountFlagChange();
  // The tables may already be in the document when the page is built. Each handler returns at once
  // on an empty table and runs again when its message arrives.
  OnCompaniesReady();
  OnIdTypesReady();
  fundAccount_->setMaxLength(12);
  idNumber_->setMaxLength(32);
  name_->setMaxLength(16);
  address_->setMaxLength(64);
  zip_->setMaxLength(6);
  for (QLineEdit* edit : {tel_, mobile_, email_}) edit->setMaxLength(32);
  // The fund account edit is left out because OnAccountFlagChange enables and disables it.
  for (QWidget* readOnly : std::initializer_list<QWidget*>{assetAccount_, kind_, idType_, name_, address_, zip_, tel_,
                                                            mobile_, email_, male_, female_}) {
    readOnly->setEnabled(false);
  }
  UpdateButtons();

  connect(accountFlag_, &QComboBox::currentIndexChanged, this, [this] { OnAccountFlagChange(); });
  // clicked is not emitted by setChecked, so code that checks a button must set sex_ itself, as
  // OnCustInfoReady does.
  connect(male_, &QRadioButton::clicked, this, [this] { sex_ = '0'; });
  connect(female_, &QRadioButton::clicked, this, [this] { sex_ = '1'; });
  connect(submit_, &QPushButton::clicked, this, [this] { OnSubmit(); });
  connect(clear_, &QPushButton::clicked, this, [this] { OnClear(); });
}

void CFoundKH::UpdateButtons() {
  // All four conditions must hold. The first three start out false, so the buttons stay disabled
  // until the customer record has been read and the notices accepted.
  const bool usable = kindValid_ && noticesAccepted_ && sexValid_ && !institution_;
  submit_->setEnabled(usable);
  clear_->setEnabled(usable);
}

// Runs the notice dialog and, for a customer not yet assessed, the risk questionnaire as well.
// Refusing either one counts as refusing both.
bool CFoundKH::ConfirmNotices() {
  CKHNoticeDlg notice(this, platform::ProgramFolder(), owner_.Skinned());
  bool accepted = notice.exec() == QDialog::Accepted;
  if (accepted && !shell::ReadCustomerFacts(owner_.Document()).Assessed()) {
    // The account is opened only for a customer with a risk grade.
    services::CRiskGradeDlg questionnaire(owner_, this, round_.TimeoutMs());
    accepted = questionnaire.exec() == QDialog::Accepted;
  }
  noticesAccepted_ = accepted;
  // The message is posted, not sent, so this method finishes its own work before the frame handles
  // it.
  if (!accepted) platform::PostMessage(owner_.FrameWindow(), WM_OPEN_START_PAGE, 1, 0);
  // Reads the record again even after a refusal. If its table is still empty this does nothing,
  // which is why UpdateButtons is also called directly below.
  OnCustInfoReady();
  UpdateButtons();
  return accepted;
}

platform::LRESULT CFoundKH::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  switch (message) {
    case WM_CUSTINFO_READY: OnCustInfoReady(); return 0;
    case WM_IDTYPES_READY: OnIdTypesReady(); return 0;
    case WM_FUNDCOMPANIES_READY: OnCompaniesReady(); return 0;
    // Consumed without any action, since the page shows nothing from the fund accounts table; it
    // does not reach the base class.
    case WM_FUNDACCOUNTS_READY: return 0;
    default: return CRequestPage::WindowProc(message, wParam, lParam);
  }
}

void CFoundKH::OnCompaniesReady() {
  const CResultTable& companies = owner_.Document().m_FundCompanies;
  // An empty table leaves the box and the loaded flag as they were, so entries already shown are
  // not wiped.
  if (companies.GetSize() == 0) return;
  companiesLoaded_ = true;
  company_->clear();
  registrars_.clear();
  for (const trade::FundCompanyRow& row : companies.Rows<trade::FundCompanyRow>()) {
    // registrars_ grows in step with the box, so a box index is also an index here.
    // SendOpenAccount depends on that. Registrar 3 is listed as "3--" followed by its name.
    registrars_.push_back(row.registrarNo);
    company_->addItem(QString::fromStdString(
        platform::Printf("%d--%s", row.registrarNo, queries::FieldText(row.name).c_str())));
  }
  company_->setCurrentIndex(0);
}

void CFoundKH::OnIdTypesReady() {
  const CResultTable& types = owner_.Document().m_IdTypes;
  if (types.GetSize() == 0) return;
  idTypesLoaded_ = true;
  idType_->clear();
  idTypeCodes_.clear();
  int selected = -1;
  for (size_t i = 0; i < types.GetSize(); ++i) {
    const trade::IdTypeRow row = *types.RowAt<trade::IdTypeRow>(i);
    idTypeCodes_.push_back(row.type);
    idType_->addItem(QString::fromStdString(queries::FieldText(row.name)));
    // Both the customer kind and the document type must match, because the type character alone
    // may occur under several kinds. Without a match the box stays without a choice; with several,
    // the last one wins.
    if (row.kind == customerKind_ && row.type == documentType_) selected = static_cast<int>(i);
  }
  idType_->setCurrentIndex(selected);
}

// Copies the first customer row into the controls and derives the flags that UpdateButtons
// combines. With an empty table it changes nothing.
void CFoundKH::OnCustInfoReady() {
  const CResultTable& customers = owner_.Document().m_CustomerInfo;
  if (customers.GetSize() == 0) return;
  customerLoaded_ = true;
  const trade::CustomerInfoRow row = *customers.RowAt<trade::CustomerInfoRow>(0);
  name_->setText(QString::fromStdString(queries::FieldText(row.name)));
  address_->setText(QString::fromStdString(queries::FieldText(row.address)));
  zip_->setText(QString::fromStdString(queries::FieldText(row.zip)));
  tel_->setText(QString::fromStdString(queries::FieldText(row.tel)));
  mobile_->setText(QString::fromStdString(queries::FieldText(row.mobile)));
  email_->setText(QString::fromStdString(queries::FieldText(row.email)));
  // Only '0' and '1' are accepted. Any other value leaves sex_ as it was and, through sexValid_,
  // disables the buttons.
  sexValid_ = row.sex == '0' || row.sex == '1';
  if (sexValid_) {
    sex_ = row.sex;
    (row.sex == '0' ? male_ : female_)->setChecked(true);
  } else {
    platform::MessageBox(this, "取客户性别信息有误", "提示", platform::MB_OK);
  }
  // findData compares with the one-character strings Fill stored as item data, and returns -1 when
  // the code is unknown.
  const int kind = kind_->findData(QString(QChar::fromLatin1(row.kind)));
  kindValid_ = kind >= 0;
  customerKind_ = row.kind;
  if (kindValid_) {
    kind_->setCurrentIndex(kind);
  } else {
    platform::MessageBox(this, "取客户性质数据有误", "提示", platform::MB_OK);
  }
  documentType_ = row.idType;
  // Has to follow the assignments to customerKind_ and documentType_, which it compares with the
  // rows. Selecting again here makes the result the same whether the customer or the document
  // types arrive first.
  OnIdTypesReady();
  institution_ = shell::ReadCustomerFacts(owner_.Document()).Institution();
  if (institution_) platform::MessageBox(this, "机构户不能网上开户", "提示", platform::MB_OK);
  UpdateButtons();
}

void CFoundKH::OnAccountFlagChange() {
  const bool elsewhere = CodeOf(*accountFlag_) == kOtherChannel;
  // Clearing the number keeps one typed under the other flag out of the request, so a new account
  // is sent with an empty fund account.
  if (!elsewhere) fundAccount_->clear();
  for (QWidget* control : std::initializer_list<QWidget*>{fundAccount_, fundAccountCaption_, fundAccountStar_}) {
    control->setVisible(elsewhere);
    control->setEnabled(elsewhere);
  }
}

void CFoundKH::OnClear() {
  idNumber_->clear();
  idNumber_->setFocus();
}

// Returns true when the field is fine. Otherwise it shows the problem, moves the focus to the
// field and returns false, so that a chain of checks joined by || stops at the first bad field.
bool CFoundKH::CheckField(const char* label, QLineEdit& edit, int length) {
  const std::optional<std::string> problem = OpeningFieldProblem(label, edit.text().toStdString(), length);
  if (!problem) return true;
  platform::MessageBox(this, *problem, "提示", platform::MB_OK | platform::MB_ICONWARNING);
  edit.setFocus();
  return false;
}

void CFoundKH::OnSubmit() {
  // Until all three tables have been loaded, a submit does nothing and shows no message.
  if (!customerLoaded_ || !idTypesLoaded_ || !companiesLoaded_) return;
  // Moves the focus but does not stop the submit. A missing registrar or dividend method is
  // refused later, when AccountOpeningValues returns nullopt.
  for (QComboBox* box : {company_, idType_, dividend_}) {
    if (box->currentIndex() < 0) box->setFocus();
  }
  if (idNumber_->text().isEmpty()) {
    platform::MessageBox(this, "请输入证件号码", "提示", platform::MB_OK | platform::MB_ICONWARNING);
    idNumber_->setFocus();
    return;
  }
  const bool elsewhere = CodeOf(*accountFlag_) == kOtherChannel;
  // Kind '0' needs a fund account number if the account was opened elsewhere. Kinds other than '0'
  // and '1' end here silently.
  if (customerKind_ == '0') {
    if (elsewhere && !CheckField("基金帐号", *fundAccount_, 0)) return;
  } else if (customerKind_ != '1') {
    return;
  }
  if (!CheckField("资产帐号", *assetAccount_, 0) || !CheckField("用户名称", *name_, 0) ||
      !CheckField("联系地址", *address_, 0) || !CheckField("邮政编码", *zip_, 6)) {
    return;
  }
  const CResultTable& customers = owner_.Document().m_CustomerInfo;
  bool matches = false;
  if (customers.GetSize() > 0) {
    const trade::CustomerInfoRow row = *customers.RowAt<trade::CustomerInfoRow>(0);
    // The record's field is ANSI, so the typed text is converted before the comparison, which is
    // exact and case-sensitive.
    matches = Ansi(idNumber_->text()) == trade::FieldView(row.idNumber);
  }
  if (!matches) {
    // With no record left to compare against, the submit ends without counting as a wrong number.
    if (customers.GetSize() == 0) return;
    platform::MessageBox(this, "证件号码与柜台原有信息不符", "提示", platform::MB_OK | platform::MB_ICONERROR);
    // Counts wrong numbers over the life of the page; neither a correct number nor the clear
    // button resets it. With kMostWrongIds at 5, the first four mismatches only show the message
    // and the fifth also closes the frame.
    if (++wrongIds_ >= kMostWrongIds) {
      platform::MessageBox(this, platform::Printf("输入错误次数%d, 必需重新登录。", wrongIds_), "提示",
                           platform::MB_OK | platform::MB_ICONWARNING);
      // Posted, so the remaining lines here still run before the frame handles the close.
      platform::PostMessage(owner_.FrameWindow(), WM_CLOSE, 0, 0);
    }
    idNumber_->setFocus();
    return;
  }
  // Kind '1' takes part in the checks above but goes no further; only an individual reaches the
  // confirmation.
  if (customerKind_ != '0') return;
  const std::string sex = sex_ == '0' ? "男" : sex_ == '1' ? "女" : "未知";
  // Accepts combo boxes and line edits alone. Any other widget would make the second cast null,
  // and it is dereferenced without a test.
  const auto text = [&](const QWidget* control) {
    if (const auto* box = dynamic_cast<const QComboBox*>(control)) return box->currentText().toStdString();
    return dynamic_cast<const QLineEdit*>(control)->text().toStdString();
  };
  std::string confirm = "资金帐号:" + text(assetAccount_) + "\n基金登记公司:" + text(company_) + "\n分红方式：" +
                        text(dividend_) + "\n账单方式：" + text(delivery_) + "\n开户标志：" + text(accountFlag_) + "\n";
  if (elsewhere) confirm += "基金帐号：" + text(fundAccount_) + "\n";
  confirm += "\n用户名称:" + text(name_) + "\n性别:" + sex + "\n" + text(idType_) + ":" + text(idNumber_) +
             "\n联系地址:" + text(address_) + "\n邮政编码:" + text(zip_) + "\n电话:" + text(tel_) + "\n移动电话:" +
             text(mobile_) + "\nEmail:" + text(email_) + "\n";
  if (platform::MessageBox(this, confirm, "开户确认", platform::MB_YESNO | platform::MB_ICONQUESTION) !=
      platform::IDYES) {
    return;
  }
  SendOpenAccount();
}

// Builds the request from the controls and the stored record codes, sends it and opens the wait.
// The caller has already validated the fields and obtained the customer's confirmation.
void CFoundKH::SendOpenAccount() {
  AccountOpeningInput in;
  in.assetAccount = Ansi(assetAccount_->text());
  in.accountFlag = CodeOf(*accountFlag_);
  const int company = company_->currentIndex();
  // Turns the box index into a registrar number. An index outside registrars_ gives -1, which
  // AccountOpeningValues refuses.
  in.registrarNo = company >= 0 && static_cast<size_t>(company) < registrars_.size() ? registrars_[company] : -1;
  in.fundAccount = Ansi(fundAccount_->text());
  in.dividend = CodeOf(*dividend_);
  in.delivery = CodeOf(*delivery_);
  in.userName = Ansi(name_->text());
  // Kind and document type come from the customer record, not from the boxes, which merely display
  // them.
  in.userKind = customerKind_;
  in.idType = documentType_;
  in.id = Ansi(idNumber_->text());
  in.address = Ansi(address_->text());
  in.zip = Ansi(zip_->text());
  in.tel = Ansi(tel_->text());
  in.mobile = Ansi(mobile_->text());
  in.email = Ansi(email_->text());
  in.sex = sex_;
  const auto values = AccountOpeningValues(in);
  const auto head = trade::FundAccountRequest(kTradeFundAccountOpening, owner_.FundAccount());
  // The bytes exist only if the values, the request head and the encoding all succeed. A failure
  // in any of them leads to the one message below.
  const auto bytes = values && head ? trade::FieldListRequestBytes(*head, trade::FundAccountOpeningFields, *values)
                                    : std::nullopt;
  if (!bytes) {
    // A box without a choice, or a value the request cannot carry.
    platform::MessageBox(this, "请选择基金登记公司、分红方式和账单方式", "提示", platform::MB_OK | platform::MB_ICONWARNING);
    return;
  }
  // The send result is handed to the round together with the dialog. OnAnswer consults the same
  // round_, so both ends agree on whether an answer is still expected.
  const int sent = owner_.SendFieldListRequest(*bytes, GetHandle());
  CRequestWaitDlg wait(this, round_.TimeoutMs(), owner_.Skinned());
  wait.SetText(QString::fromUtf8(session::kAnswerWaitText));
  round_.Run(sent, wait);
}

void CFoundKH::OnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid() || head.FunctionCode() != kTradeFundAccountOpening) return;
  // An answer after the wait closed shows nothing.
  if (!round_.Waiting() || round_.Take() != session::AnswerFit::kAwaited) return;
  if (head.Status() != 0) {
    platform::MessageBox(this, queries::RefusalText(answer), "业务处理结果", platform::MB_OK);
    return;
  }
  trade::FundBusinessAnswer taken{};
  // Copies no more than the smaller of the two sizes into a zeroed structure. A short answer
  // therefore leaves the remaining fields zero instead of reading past its end.
  std::memcpy(&taken, answer.data(), std::min(answer.size(), sizeof taken));
  platform::MessageBox(this, platform::Printf("申 请 编 号：%s\r\n\r\n", queries::FieldText(taken.orderNumber).c_str()),
                       "基金开户结果", platform::MB_OK);
  // After a successful opening the fund accounts are requested again through the frame, since the
  // list held so far predates the new account.
  SubmitToFrame(NewRequest(kTradeFundAccounts));
}

}  // namespace funds
