/*
 * Carries a market-price order through its dialogue with the customer, with the order-type box as
 * the shared state. SelectOrderTypes fills the box for a market, ReadTerms and WithOrderType read
 * its selection, and the text, confirmation and result boxes are built around that. The box must
 * be filled before terms can be read.
 */
#include "client/orders/MarketOrderSteps.h"

#include "client/login/LoginResult.h"
#include "client/orders/MarketOrders.h"
#include "client/orders/OrderTypeCombo.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"

CMarketOrderSteps::CMarketOrderSteps(QWidget* page, const CLoginResult& login, const char* confirmTitle)
    : page_(page), login_(login), confirmTitle_(confirmTitle), box_(new COrderTypeCombo(page)) {
  platform::SetControlId(box_, 1114);
}

void CMarketOrderSteps::SelectOrderTypes(char market) { box_->SelectOrderTypes(login_, market); }

// Without a selection the customer is reminded, the box gets the focus and the empty result tells
// the caller that there are no terms to go on with.
std::optional<OrderTerms> CMarketOrderSteps::ReadTerms() {
  const auto type = box_->Selected();
  if (!type) {
    platform::MessageBox(page_, "请先选择委托类型", "提醒", platform::MB_OK);
    box_->setFocus();
    return std::nullopt;
  }
  // The type's caption takes the place of a price text; it is converted from GB2312 here because
  // ConfirmationText prints it as it stands.
  return OrderTerms{0, platform::AnsiToUtf8(orders::OrderTypeCaption(*type))};
}

std::string CMarketOrderSteps::ConfirmationText(const std::string& shareholder, const std::string& code,
                                                const OrderTerms& terms, const std::string& quantity) const {
  return platform::Printf(
      "\r\n证 券 账 号：%s\r\n\r\n证 券 代 码：%s\r\n\r\n委 托 类 型：%s \r\n\r\n委 托 数 量：%s 股\r\n\r\n按 “是” 确 认，按 “否” 取 消。",
      shareholder.c_str(), code.c_str(), terms.text.c_str(), quantity.c_str());
}

// Any reply other than Yes counts as a refusal.
bool CMarketOrderSteps::Confirm(const std::string& text) {
  return platform::MessageBox(page_, text, confirmTitle_, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
         platform::IDYES;
}

// Works on its own copy of the request and reads the box afresh, so the code matches the confirmed
// caption as long as the selection has not changed since ReadTerms. With nothing selected the
// request comes back unchanged.
TradeRequest CMarketOrderSteps::WithOrderType(TradeRequest request) const {
  if (const auto type = box_->Selected()) orders::PutOrderType(request, orders::OrderTypeCode(*type));
  return request;
}

void CMarketOrderSteps::ShowResult(std::span<const uint8_t> answer, const char* title) {
  const orders::OrderAnswer order = orders::ReadOrderAnswer(answer);
  // The caption of the answer's own code, from the full list: the page
  // may show another market's types by now.
  const std::string caption =
      orders::FindOrderTypeCaption(login_.Blocks().orderTypes, orders::AnswerOrderType(answer)).value_or("");
  // A code missing from the login list leaves the type blank, and the order number is still shown.
  // The quantity is cast to long to match %ld.
  platform::MessageBox(
      page_,
      platform::Printf("\r\n证 券 账 号：%s\r\n\r\n证 券 代 码：%s\r\n\r\n委 托 数 量：%ld 股\r\n\r\n委 托 类 型：%s "
                       "\r\n\r\n   委 托 号：%s",
                       platform::AnsiToUtf8(order.shareholderCode).c_str(), order.code.c_str(),
                       static_cast<long>(order.quantity), platform::AnsiToUtf8(caption).c_str(),
                       platform::AnsiToUtf8(order.orderNumber).c_str()),
      title, platform::MB_OK);
}
