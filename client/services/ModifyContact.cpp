/*
 * Builds the contact page, fills it from the customer information and sends the customer's
 * changes. WM_CUSTINFO_READY refills the edits; other messages go to the base class. The button
 * starts SendChange, which cleans the texts, has CheckContact look for a missing one, and hands a
 * field-list request to the owner. OnAnswer takes the server's reply and shows it. The edits
 * themselves hold the page's state: they are found by control id each time, not kept in members.
 */
#include "client/services/ModifyContact.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <optional>

#include "client/shell/LoginResult.h"
#include "client/queries/QueryAnswer.h"
#include "client/services/BankTransfer.h"
#include "client/shell/ClientDoc.h"
#include "client/widgets/SkinKit.h"
#include "common/trade/FieldList.h"
#include "common/trade/FundRows.h"
#include "platform/CodePage.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace services {
namespace {

constexpr const char* kCaption = "业务处理结果";

struct EditDef {
  int id;
  const char* label;
};
// The order gives the layout from top to bottom, and SendChange walks the same table to replace
// "|", so an edit left out here would be neither shown nor cleaned.
constexpr EditDef kEdits[] = {{CModifyContact::kAddressId, "联系地址"}, {CModifyContact::kTelId, "电　话　*"},
                              {CModifyContact::kMobileId, "移动电话*"}, {CModifyContact::kZipId, "邮政编码*"},
                              {CModifyContact::kEmailId, "Email"},      {CModifyContact::kPasswordId, "资金密码"},
                              {CModifyContact::kIdNumberId, "身 份 证"}};

QString FromAnsi(std::string_view field) { return QString::fromStdString(platform::AnsiToUtf8(std::string(field))); }

}  // namespace

// Tests for emptiness only, so a single space passes. With telephone "010" and both mobile and
// post code empty, the mobile is reported, because the checks stop at the first failure.
ContactCheck CheckContact(const std::string& tel, const std::string& mobile, const std::string& zip,
                          const std::string& password) {
  if (tel.empty()) return {CModifyContact::kTelId, "请输入电话"};
  if (mobile.empty()) return {CModifyContact::kMobileId, "请输入移动电话"};
  if (zip.empty()) return {CModifyContact::kZipId, "请输入邮编"};
  if (password.empty()) return {CModifyContact::kPasswordId, "请输入您的交易密码"};
  return {};
}

CModifyContact::CModifyContact(CPageServices& owner, QWidget* parent) : CRequestPage(owner, parent) {
  auto* heading = platform::MakeControl<QLabel>(this, 1052, QStringLiteral("修改联系方式"));
  heading->setGeometry(20, 10, 400, 24);
  auto* note = platform::MakeControl<QLabel>(
      this, 1166, QStringLiteral("为便于及时联系您，给您提供丰富、及时、有效的投资服务，请您准确填写您的以下资料："));
  note->setGeometry(20, 40, 600, 24);
  // Rows are 32 pixels apart: seven entries move top from 75 to 299, where the password prompt
  // goes, and the button follows at 333.
  int top = 75;
  for (const EditDef& def : kEdits) {
    auto* label = new QLabel(QString::fromUtf8(def.label), this);
    label->setGeometry(40, top, 90, 24);
    auto* edit = platform::MakeControl<QLineEdit>(this, def.id);
    edit->setGeometry(140, top, 300, 24);
    top += 32;
    // The hidden edit must still exist, since SendChange looks up every id of the table and reads
    // this one's text.
    if (def.id != kIdNumberId) continue;
    label->hide();
    edit->hide();
  }
  // The pattern also matches empty text, so it does not replace the checks in CheckContact.
  const auto digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
  Edit(kZipId)->setValidator(digits);
  Edit(kPasswordId)->setValidator(digits);
  Edit(kPasswordId)->setEchoMode(QLineEdit::Password);
  // The identity number's edit stays hidden, so only the password is asked for.
  (new QLabel(QStringLiteral("要修改资料，请输入您的交易密码"), this))->setGeometry(40, top, 400, 24);
  auto* send = widgets::MakeButton(this, QStringLiteral("确定"), kSendId, owner.Skinned());
  send->setDefault(true);
  send->setGeometry(140, top + 34, 100, 28);
  widgets::MakeButton(this, QStringLiteral("查询"), kQueryId, owner.Skinned())->hide();
  connect(send, &QPushButton::clicked, this, &CModifyContact::SendChange);
}

QLineEdit* CModifyContact::Edit(int id) const { return platform::FindControlAs<QLineEdit>(this, id); }

platform::LRESULT CModifyContact::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message != WM_CUSTINFO_READY) return CRequestPage::WindowProc(message, wParam, lParam);
  OnCustInfoReady();
  return 0;
}

// Overwrites whatever was typed in the five contact edits and leaves the password alone; without a
// first row nothing changes.
void CModifyContact::OnCustInfoReady() {
  const std::optional<trade::CustomerInfoRow> row =
      owner_.Document().m_CustomerInfo.RowAt<trade::CustomerInfoRow>(0);
  if (!row) return;
  Edit(kAddressId)->setText(FromAnsi(trade::FieldView(row->address)));
  Edit(kTelId)->setText(FromAnsi(trade::FieldView(row->tel)));
  Edit(kMobileId)->setText(FromAnsi(trade::FieldView(row->mobile)));
  Edit(kZipId)->setText(FromAnsi(trade::FieldView(row->zip)));
  Edit(kEmailId)->setText(FromAnsi(trade::FieldView(row->email)));
}

void CModifyContact::SendChange() {
  // A "|" would end a field early: it becomes "T", in the edit too.
  for (const EditDef& def : kEdits) {
    QLineEdit* edit = Edit(def.id);
    if (edit->text().contains('|')) edit->setText(edit->text().replace('|', 'T'));
  }
  const auto text = [this](int id) { return Edit(id)->text().toStdString(); };
  std::string password = text(kPasswordId);
  const ContactCheck check = CheckContact(text(kTelId), text(kMobileId), text(kZipId), password);
  // No edit has id 0, so 0 means nothing is missing.
  if (check.focusId != 0) {
    WipeText(password);
    Edit(check.focusId)->setFocus();
    platform::MessageBox(this, check.message, {}, platform::MB_OK);
    return;
  }
  // Values go by position and must keep the order of trade::ContactChangeFields. The password has
  // to stay at index 1, which is wiped by number below.
  std::vector<std::string> values = {std::to_string(shell::GetCustomerNumber(owner_.LoginResult().State())),
                                     password,
                                     text(kIdNumberId),
                                     text(kAddressId),
                                     text(kZipId),
                                     text(kTelId),
                                     text(kMobileId),
                                     text(kEmailId),
                                     "",
                                     "",
                                     ""};
  WipeText(password);
  // The edits give UTF-8, while the request carries the ANSI code page that FromAnsi converts
  // from.
  for (std::string& value : values) value = platform::Utf8ToAnsi(value);
  std::optional<std::vector<uint8_t>> request =
      trade::FieldListRequestBytes(NewRequest(kTradeContactChange), trade::ContactChangeFields, values);
  // Wiped before the test of request, so the early return is covered too.
  WipeText(values[1]);
  if (!request) return;
  owner_.SendFieldListRequest(*request, GetHandle());
  // The request bytes contain the password as well, so they are zeroed once the send call has
  // returned.
  std::fill(request->begin(), request->end(), uint8_t{0});
}

void CModifyContact::OnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  // Answers to other functions are ignored here.
  if (!head.IsValid() || head.FunctionCode() != kTradeContactChange) return;
  // The server's refusal, or its confirmation, as the other service pages
  // show theirs.
  const std::string text = head.Status() != 0 ? queries::RefusalText(answer) : platform::AnsiToUtf8(head.Message());
  // A change made needs the password no more: it does not stay in the edit.
  if (head.Status() == 0) Edit(kPasswordId)->clear();
  if (!text.empty()) platform::MessageBox(this, text, kCaption, platform::MB_OK);
}

}  // namespace services
