/*
 * Translates between the analysis program's bridge records and trade requests. A message to the
 * main window enters at OnCopyData, which replies at once or hands a request to the owner with
 * this window as the requester; the answer returns through WindowProc to OnTradeAnswer, is sorted
 * by function code and leaves through Send. Positions and funds may come in several parts, so the
 * completion flags, holding_ and funds_ carry state from one call to the next. Position rows are
 * matched against query_, which holds the latest position question.
 */
#include "client/bridge/CopyDataWnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/TradeRequestQueue.h"
#include "common/trade/FieldText.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"

namespace bridge {
namespace {

// The NUL-terminated text at `offset`, at most `size` bytes and never past
// the answer's end.
std::string TextAt(std::span<const uint8_t> bytes, size_t offset, size_t size) {
  // This test must come first, since with an offset past the end the unsigned subtraction below
  // would wrap to a huge limit. With 143 bytes, offset 64 and size 143, the limit becomes 79.
  if (offset >= bytes.size()) return {};
  const size_t limit = std::min(size, bytes.size() - offset);
  const auto* begin = reinterpret_cast<const char*>(bytes.data() + offset);
  return std::string(begin, strnlen(begin, limit));
}

// The currency character of the funds rows that belong to a market.
char FundsCurrencyOf(char market) {
  // Markets '1' and '2' share one funds currency. The 0 for an unknown market tells SendAccounts
  // to match no funds row at all.
  switch (market) {
    case '1':
    case '2': return '1';
    case '3': return '2';
    case '4': return '3';
    default: return 0;
  }
}

}  // namespace

CCopyDataWnd::CCopyDataWnd(CCopyDataOwner& owner, platform::HWND mainWindow, platform::HWND analysisWindow)
    : owner_(owner), mainWindow_(mainWindow), analysisWindow_(analysisWindow) {
  // The port is made in the constructor's body, when the members that OnCopyData uses are already
  // initialised. The callback holds `this`, so the object has to stay at its address.
  port_ = std::make_unique<platform::CopyDataPort>(
      mainWindow, [this](const platform::CopyDataMessage& message) { return OnCopyData(message); });
}

CCopyDataWnd::~CCopyDataWnd() = default;

void CCopyDataWnd::Send(std::span<const uint8_t> data) {
  if (analysisWindow_ == 0) return;
  platform::SendCopyData(analysisWindow_, 0, data);
}

void CCopyDataWnd::SendLoginState(int32_t state, platform::HWND window) {
  const BridgeStateRecord record{JY_STATE, state, window};
  Send(BridgeBytes(record));
}

void CCopyDataWnd::AnswerHeartbeat() {
  const int32_t type = JY_TEST;
  Send(BridgeBytes(type));
}

void CCopyDataWnd::SendBuyResult(const std::string& text) { Send(BridgeBytes(MakeTextRecord(JY_BUY_RESULT, text))); }
void CCopyDataWnd::SendSellResult(const std::string& text) {
  Send(BridgeBytes(MakeTextRecord(JY_SELL_RESULT, text)));
}

// Joins the login's shareholder accounts with the funds rows gathered by OnFundsAnswer, which
// calls this after the last part. With 1000.5 in currency '1' and 70.25 in '2', accounts of
// markets '1', '2' and '3' report 1000.5, 1000.5 and 70.25.
void CCopyDataWnd::SendAccounts() {
  std::vector<BridgeAccountRecord> rows;
  const std::string fundAccount = owner_.FundAccount();
  for (const BridgeShareholder& shareholder : owner_.Shareholders()) {
    // Accounts beyond the answer's limit are left out, in the order the owner lists them.
    if (rows.size() == static_cast<size_t>(kMaxBridgeAccounts)) break;
    BridgeAccountRecord row{};
    trade::PutFieldText(row.shareholderCode, shareholder.code);
    row.market = shareholder.market;
    row.currency = shareholder.currency;
    trade::PutFieldText(row.fundAccount, fundAccount);
    const char currency = FundsCurrencyOf(shareholder.market);
    for (const trade::FundsRow& funds : funds_) {
      // The match goes by the currency derived from the market, not by the account's own currency
      // field. The first matching row counts, and without one the funds stay 0 from the row's
      // initialisation.
      if (currency == 0 || funds.currency != currency) continue;
      row.funds = static_cast<float>(funds.available);
      break;
    }
    rows.push_back(row);
  }
  Send(MakeAccountsAnswer(rows));
}

void CCopyDataWnd::SendHolding(const BridgeHoldingRecord& holding) {
  BridgeHoldingRecord copy = holding;
  // The type is stamped on the copy because the holdings built in this class leave it unset.
  copy.type = JY_POSITION;
  Send(BridgeBytes(copy));
}

void CCopyDataWnd::SendPriceAnswer(int32_t quantity) { Send(BridgeBytes(MakePriceAnswer(quantity))); }

void CCopyDataWnd::SendShowStock(const BridgeStockRecord& record) {
  Send(BridgeBytes(record));
}

void CCopyDataWnd::SubmitOrder(const BridgeOrderRecord& order, uint8_t functionCode) {
  TradeRequest request{};
  request.functionCode = functionCode;
  request.market = order.market;
  request.currency = order.currency;
  // FixedText has no value for a text without a terminator, and these lines dereference it
  // unchecked. OnCopyData rejects such records beforehand; a direct caller of OnBuyOrder,
  // OnSellOrder or OnMaxQuantityQuery has to do the same.
  trade::PutFieldText(request.fundAccount, *FixedText(order.fundAccount));
  trade::PutFieldText(request.shareholderCode, *FixedText(order.shareholderCode));
  trade::PutFieldText(request.securityCode, *FixedText(order.securityCode));
  // A question keeps its price in another place than an order does, and it carries no quantity:
  // quantity and business code stay zero from the initialisation above.
  if (functionCode == kTradeMaxBuyQuantity) {
    request.price = QuestionPrice(order);
  } else {
    request.businessCode = '0';
    request.quantity = OrderQuantity(order);
    request.price = OrderPrice(order);
  }
  // Naming this hidden window as the requester brings the answer back to WindowProc here instead
  // of to the main window.
  owner_.SubmitBridgeRequest(BridgeBytes(request), GetHandle());
}

void CCopyDataWnd::OnBuyOrder(const BridgeOrderRecord& order) { SubmitOrder(order, kTradeBuy); }
void CCopyDataWnd::OnSellOrder(const BridgeOrderRecord& order) { SubmitOrder(order, kTradeSell); }
void CCopyDataWnd::OnMaxQuantityQuery(const BridgeOrderRecord& question) {
  SubmitOrder(question, kTradeMaxBuyQuantity);
}

void CCopyDataWnd::OnSetPeerWindow(const BridgePeerRecord& peer) {
  // The new window must be stored before the state is sent, because Send goes to whatever
  // analysisWindow_ holds at that moment.
  analysisWindow_ = peer.window;
  SendLoginState(kTradeLoggedIn, mainWindow_);
}

platform::LRESULT CCopyDataWnd::OnCopyData(const platform::CopyDataMessage& message) {
  const std::optional<int32_t> type = BridgeMessageType(message.data);
  if (!type) return 0;
  switch (*type) {
    case JY_TEST: AnswerHeartbeat(); return 0;
    // Nothing is replied here: the accounts answer needs the funds, so it follows from
    // OnFundsAnswer once the last part is in.
    case JY_ACCOUNTS: owner_.SubmitBridgeQuery(kTradeFunds, GetHandle()); return 0;
    case JY_BUY:
    case JY_SELL:
    case JY_PRICE: {
      const auto order = ReadBridgeRecord<BridgeOrderRecord>(message.data);
      // An order whose texts run past their fields is not one the
      // analysis program built: it is dropped.
      if (!order || !OrderTextsTerminated(*order)) return 0;
      if (*type == JY_BUY) OnBuyOrder(*order);
      if (*type == JY_SELL) OnSellOrder(*order);
      if (*type == JY_PRICE) OnMaxQuantityQuery(*order);
      return 0;
    }
    case JY_POSITION: {
      const auto query = ReadBridgeRecord<BridgePositionQuery>(message.data);
      if (!query) return 0;
      // The question is kept before the query goes out, since the rows of the answer are compared
      // with it.
      query_ = *query;
      owner_.SubmitBridgeQuery(kTradePositions, GetHandle());
      return 0;
    }
    case JY_SHOW: owner_.ShowTradeWindow(); return 0;
    case JY_PEER:
      if (const auto peer = ReadBridgeRecord<BridgePeerRecord>(message.data)) OnSetPeerWindow(*peer);
      return 0;
    default: return 0;
  }
}

platform::LRESULT CCopyDataWnd::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message != WM_TRADE_ANSWER) return MessageWindow::WindowProc(message, wParam, lParam);
  std::vector<uint8_t> answer(kTradeAnswerBufferSize);
  const int length = CopyTradeAnswer(answer.data(), answer.size());
  // A negative length becomes an empty answer, which is then left to the validity check in
  // OnTradeAnswer.
  answer.resize(length < 0 ? 0 : static_cast<size_t>(length));
  OnTradeAnswer(answer);
  return 0;
}

void CCopyDataWnd::OnTradeAnswer(std::span<const uint8_t> bytes) {
  const TradeAnswer answer(bytes);
  if (!answer.IsValid()) {
    platform::MessageBox("业务处理失败!数据非法", "警告");
    return;
  }
  // The mark is the character '0', not the number; any other value means that more parts follow.
  // Just the positions and funds handlers need it, as they gather rows over several calls.
  const bool lastPart = bytes[offsetof(TradeAnswerHeader, moreParts)] == '0';
  switch (answer.FunctionCode()) {
    case kTradeBuy:
    case kTradeSell: OnOrderAnswer(answer, bytes); return;
    case kTradePositions: OnPositionsAnswer(answer, lastPart); return;
    case kTradeFunds: OnFundsAnswer(answer, lastPart); return;
    case kTradeMaxBuyQuantity: OnMaxQuantityAnswer(answer); return;
    default: return;
  }
}

void CCopyDataWnd::OnOrderAnswer(const TradeAnswer& answer, std::span<const uint8_t> bytes) {
  std::string text;
  if (answer.Status() == 0) {
    const trade::OrderAnswerRecord order = *trade::RowAt<trade::OrderAnswerRecord>(bytes, 0);
    char priceText[64];
    // Currency '2' is quoted in thousandths: 0.456 prints as "0.456", where two decimals would
    // round it to "0.46".
    std::snprintf(priceText, sizeof(priceText), order.currency == '2' ? "%.3f" : "%.2f", order.price);
    char buffer[kBridgeTextSize];
    // The output is cut to the bridge record's text size and still terminated. The order number is
    // read from its offset up to a NUL or the end of the answer, so it may be longer than the
    // declared field.
    std::snprintf(buffer, sizeof(buffer),
                  "\r\n证 券 账 号：%s\r\n\r\n证 券 代 码：%s\r\n\r\n委 托 数 量：%ld 股\r\n\r\n委 托 价 格：%s "
                  "元\r\n\r\n   委 托 号：%s",
                  std::string(trade::FieldView(order.shareholderCode)).c_str(),
                  std::string(trade::FieldView(order.code)).c_str(), static_cast<long>(order.quantity), priceText,
                  TextAt(bytes, offsetof(trade::OrderAnswerRecord, orderNumber), bytes.size()).c_str());
    // The format text is UTF-8 while the bridge carries the ANSI code page. The message of a
    // refused order, below, is passed on without conversion.
    text = platform::Utf8ToAnsi(buffer);
  } else {
    text = answer.Message();
  }
  if (answer.FunctionCode() == kTradeBuy) {
    SendBuyResult(text);
  } else {
    SendSellResult(text);
  }
}

// Gathers one positions answer over its parts. positionsComplete_ is true between answers, so the
// first part clears the owner's list and the kept holding, while later parts append; the last part
// triggers the single reply.
void CCopyDataWnd::OnPositionsAnswer(const TradeAnswer& answer, bool lastPart) {
  if (answer.Status() != 0) {
    // A failed answer ends the gathering without a reply, and the next part to arrive starts a new
    // list.
    positionsComplete_ = true;
    return;
  }
  if (positionsComplete_) {
    owner_.ClearPositionList();
    holding_.reset();
  }
  const uint32_t rows = answer.RowCount(kPositionRowSize);
  for (uint32_t i = 0; i < rows; ++i) {
    const std::span<const uint8_t> bytes = answer.Row(i, kPositionRowSize);
    // The row is appended before the match is tested, so the owner's list gets every row and not
    // just the asked stock.
    owner_.AppendPositionRow(bytes);
    const trade::PositionRow row = *trade::RowAt<trade::PositionRow>(bytes, 0);
    // The first match is kept and later ones are passed over. Codes are compared as fixed-width
    // bytes with no terminator needed: for a question about 600000, a row of 600001 is skipped.
    if (holding_ || row.market != query_.market ||
        std::memcmp(row.code, query_.securityCode, sizeof(query_.securityCode)) != 0) {
      continue;
    }
    BridgeHoldingRecord holding{};
    trade::PutFieldText(holding.fundAccount, owner_.FundAccount());
    holding.market = query_.market;
    trade::PutFieldText(holding.shareholderCode, trade::FieldView(row.account));
    trade::PutFieldText(holding.securityCode, trade::FieldView(row.code));
    // The rest of the row from the name on goes back as it came.
    std::memcpy(holding.rowTail, bytes.data() + offsetof(trade::PositionRow, name), sizeof(holding.rowTail));
    holding.quantity = row.available;
    holding_ = holding;
  }
  positionsComplete_ = lastPart;
  if (lastPart) AnswerPosition();
}

// One answer for the whole positions answer: the asked stock's row, or
// quantity 0 with the login's shareholder account of the asked market.
void CCopyDataWnd::AnswerPosition() {
  if (!holding_) {
    BridgeHoldingRecord holding{};
    trade::PutFieldText(holding.fundAccount, owner_.FundAccount());
    holding.market = query_.market;
    for (const BridgeShareholder& shareholder : owner_.Shareholders()) {
      // If the login has no account in the asked market, the shareholder code stays empty and the
      // reply still goes out with quantity 0.
      if (shareholder.market != query_.market) continue;
      trade::PutFieldText(holding.shareholderCode, shareholder.code);
      break;
    }
    holding_ = holding;
  }
  SendHolding(*holding_);
  holding_.reset();
}

void CCopyDataWnd::OnFundsAnswer(const TradeAnswer& answer, bool lastPart) {
  if (answer.Status() != 0) {
    fundsComplete_ = true;
    return;
  }
  // The same scheme as for positions: the flag is true before a first part, which empties both
  // lists. funds_ is kept after the reply until the next answer begins.
  if (fundsComplete_) {
    owner_.ClearFundsList();
    funds_.clear();
  }
  const uint32_t rows = answer.RowCount(kFundsRowSize);
  for (uint32_t i = 0; i < rows; ++i) {
    const std::span<const uint8_t> row = answer.Row(i, kFundsRowSize);
    owner_.AppendFundsRow(row);
    // The row is copied by value because the span points into the answer's buffer, which
    // WindowProc releases once the answer is handled.
    funds_.push_back(*trade::RowAt<trade::FundsRow>(row, 0));
  }
  fundsComplete_ = lastPart;
  if (lastPart) SendAccounts();
}

void CCopyDataWnd::OnMaxQuantityAnswer(const TradeAnswer& answer) {
  int32_t quantity = 0;
  constexpr size_t kRowSize = sizeof(trade::LargestQuantityRow);
  const uint32_t rows = answer.Status() == 0 ? answer.RowCount(kRowSize) : 0;
  // The last row counts: rows of 400 and 900 give 900. A refused or empty answer is still replied
  // to, with 0, so the question does not stay open.
  if (rows > 0) quantity = trade::RowAt<trade::LargestQuantityRow>(answer.Row(rows - 1, kRowSize), 0)->quantity;
  SendPriceAnswer(quantity);
}

}  // namespace bridge
