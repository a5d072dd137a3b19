/*
 * Takes a trade answer apart and turns it into stored rows, page notifications and follow-up
 * requests. An answer with status 0 passes through OnRows part by part, and the part that
 * completes it goes on to OnLastPart. A non-zero status goes to OnError, where a "no result" text
 * counts as an empty result and not as a failure. Deliver matches code and event against the page
 * table, which decides who is told. Rows are stored, summed or merged before that, so a page finds
 * the data in place.
 */
#include "client/frame/AnswerDispatcher.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "client/frame/PageTable.h"
#include "common/TradeRequest.h"
#include "common/trade/FieldText.h"
#include "common/trade/FundRows.h"
#include "common/trade/GatewayTexts.h"
#include "platform/CodePage.h"

namespace frame {
namespace {

// The frame's own messages once an answer is complete: the customer's
// grade and facts may call for the risk reminder.
struct FrameNotice {
  uint8_t code;
  // A notice with one message leaves the second slot 0, which OnLastPart skips.
  std::array<uint32_t, 2> messages;
};
constexpr FrameNotice kFrameNotices[] = {
    {kTradeCustomerRisk, {WM_RISK_GRADE_READY, WM_RISK_CHECK}},
    {kTradeCustomerInfo1, {WM_RISK_CHECK}},
};

}  // namespace

CAnswerDispatcher::CAnswerDispatcher(CClientDoc& document, CFrameRequests& requests, CAnswerHost& host)
    : document_(document), requests_(requests), host_(host) {}

void CAnswerDispatcher::OnUnmatchedAnswer(std::span<const uint8_t> answer) {
  // The size is tested first, because an empty answer has no byte 0 to read.
  if (answer.size() < kTradeAnswerMinSize || answer[0] != kTradeNotice) return;
  // The text at 40, never read past the answer's end.
  const auto* text = reinterpret_cast<const char*>(answer.data() + kTradeAnswerMessageOffset);
  // A 144-byte answer holds 104 bytes from offset 40 on, so there the 100-byte limit decides; a
  // zero byte ends the text sooner.
  const size_t held = answer.size() - kTradeAnswerMessageOffset;
  startPageNotice_.assign(text, strnlen(text, std::min(held, kStartPageNoticeBytes)));
  Deliver(kTradeNotice, kLastPart);
}

void CAnswerDispatcher::OnOwnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid()) return;
  const uint8_t code = head.FunctionCode();
  // A failure is handled before the table check below, so a refusal is reported even for a code
  // without a table.
  if (head.Status() != 0) {
    OnError(code, platform::AnsiToUtf8(head.Message()));
    return;
  }
  // The bank list has no table in the document; its rows go to bankList_.
  if (code != kTradeBankList && !document_.TableForCode(code)) return;
  if (code == kTradeTodayOrders) return;  // the orders page files its own answers
  OnRows(code, answer);
  // For a code outside IsMultiPartCode the continuation mark is ignored and each answer counts as
  // complete.
  if (head.HasMoreParts() && IsMultiPartCode(code)) return;
  OnLastPart(code);
}

void CAnswerDispatcher::OnError(uint8_t code, const std::string& message) {
  host_.EndFrameWait();
  if (trade::Says(message, trade::GatewayText::kNoResult)) {
    OnNoResult(code);
    return;
  }
  if (code == kTradeFundAccounts && trade::Says(message, trade::GatewayText::kNoRegistrarAccount)) {
    // No account at the registrar: an empty, complete list.
    document_.m_FundAccounts.RemoveAll();
    // Sent as kLastPart and not kNoResult, so pages waiting for the finished list are told as
    // after a normal answer.
    Deliver(code, kLastPart);
    return;
  }
  host_.TellRefusal(code, message);
  host_.ShowMessage(message, "业务处理结果");
}

void CAnswerDispatcher::OnNoResult(uint8_t code) {
  if (!IsAnswerTaken(code, kNoResult)) return;  // '+' and the rest: nothing to show
  if (CResultTable* table = document_.TableForCode(code)) table->RemoveAll();
  // The summary is built from the deal rows and is a table of its own, so it has to be emptied
  // along with them.
  if (code == kTradeDeals) document_.m_DealSummary.RemoveAll();
  // An empty position list still goes through AfterPositions, so the fund shares are requested for
  // a page that takes this event.
  if (code == kTradePositions) {
    AfterPositions(kNoResult);
    return;
  }
  Deliver(code, kNoResult);
}

void CAnswerDispatcher::OnRows(uint8_t code, std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (code == kTradeBankList) {
    for (uint32_t i = 0; i < head.RowCount(trade::kBankEntrySize); ++i) {
      bankList_.Add(head.Row(i, trade::kBankEntrySize));
    }
    return;
  }
  document_.FillFromAnswer(code, answer);
  if (code == kTradeDeals) {
    constexpr size_t kRowSize = sizeof(trade::DealRow);
    for (uint32_t i = 0; i < head.RowCount(kRowSize); ++i) {
      AddDealToSummary(document_.m_DealSummary, *trade::RowAt<trade::DealRow>(head.Row(i, kRowSize), 0));
    }
  }
  // This runs for the final part too, ahead of OnLastPart, so a one-part answer raises both
  // kEachPart and kLastPart.
  Deliver(code, kEachPart);
}

void CAnswerDispatcher::OnLastPart(uint8_t code) {
  // Cases that return skip the delivery and the frame notices below; positions make their own
  // delivery in AfterPositions.
  switch (code) {
    case kTradeFunds: requests_.RequestPositions(requests_.Frame()); return;
    case kTradePositions: AfterPositions(kLastPart); return;
    case kTradeFundInfo: requests_.RequestFundInfoExtra(); return;
    // Merging comes before Deliver so that the pages told here read rows that already carry the
    // supplement's texts.
    case kTradeFundSupplement: MergeFundInfo(document_); break;
    case kTradeBankList:
      if (!host_.EndFrameWait()) return;  // no wait was open, or it timed out: nothing to show
      break;
    default: break;
  }
  Deliver(code, kLastPart);
  for (const FrameNotice& notice : kFrameNotices) {
    if (notice.code != code) continue;
    for (uint32_t message : notice.messages) {
      if (message != 0) host_.PostToFrame(message);
    }
  }
}

void CAnswerDispatcher::AfterPositions(uint8_t event) {
  // The fund shares follow the positions only for a page that shows them.
  if (Deliver(kTradePositions, event)) requests_.RequestFundShares();
}

bool CAnswerDispatcher::Deliver(uint8_t code, uint8_t event) {
  bool reached = false;
  for (const PageEntry& entry : PageTable()) {
    for (const AnswerUse& use : entry.answers) {
      // The field on is a bit mask of events. One page can match through several uses and is then
      // told once for each, in table order.
      if (use.code != code || (use.on & event) == 0 || !host_.PageExists(entry.type)) continue;
      reached = true;
      if (use.message != 0) {
        host_.PostToPage(entry.type, use.message);
      } else {
        host_.ShowOnPage(entry.type, use.show);
      }
    }
  }
  return reached;
}

void AddDealToSummary(CResultTable& summary, const trade::DealRow& deal) {
  using trade::FieldView;
  trade::DealSummaryRow record{};
  record.market = deal.market;
  trade::PutFieldText(record.account, FieldView(deal.account));
  trade::PutFieldText(record.code, FieldView(deal.code));
  trade::PutFieldText(record.name, FieldView(deal.name));
  // The direction name is part of the key used below, so '1' and '2' get fixed names and other
  // directions keep the text of the deal row.
  record.direction = deal.direction;
  if (record.direction == '1') {
    trade::PutFieldText(record.directionName, platform::Utf8ToAnsi("买入"));
  } else if (record.direction == '2') {
    trade::PutFieldText(record.directionName, platform::Utf8ToAnsi("卖出"));
  } else {
    trade::PutFieldText(record.directionName, FieldView(deal.directionText));
  }
  const int32_t quantity = deal.quantity;
  const double price = deal.price;
  // A quantity of zero or less counts as cancelled and keeps its sign: -200 gives dealt 0 and
  // cancelled -200.
  record.dealt = quantity > 0 ? quantity : 0;
  record.cancelled = quantity > 0 ? 0 : quantity;
  record.averagePrice = price;
  record.count = 1;
  record.amount = deal.amount;

  for (size_t i = 0; i < summary.GetSize(); ++i) {
    trade::DealSummaryRow old = *summary.RowAt<trade::DealSummaryRow>(i);
    if (FieldView(old.account) != FieldView(record.account) || FieldView(old.code) != FieldView(record.code) ||
        FieldView(old.directionName) != FieldView(record.directionName)) {
      continue;
    }
    // The old quantity is saved before the sum because it weights the old average: 100 at 10.00
    // plus 300 at 11.00 gives (1000 + 3300) / 400 = 10.75.
    const int32_t oldDealt = old.dealt;
    old.dealt += record.dealt;
    old.cancelled += record.cancelled;
    // Without the test, a group made up of cancellations alone would divide by zero. A
    // cancellation adds weight 0, so the average stays.
    if (old.dealt > 0) old.averagePrice = (oldDealt * old.averagePrice + record.dealt * price) / old.dealt;
    old.count += 1;
    old.amount += record.amount;
    // The changes were made to a copy of the row and take effect when it is written back.
    summary.SetAt(i, old);
    return;
  }
  summary.Add({reinterpret_cast<const uint8_t*>(&record), sizeof record});
}

void MergeFundInfo(CClientDoc& document) {
  // Guarantees that the status copy below, sized by the supplement's field, fits into the row.
  static_assert(sizeof(trade::FundSupplementRow::status) <= sizeof(trade::FundInfoRow::status));
  const auto supplements = document.m_FundSupplement.Rows<trade::FundSupplementRow>();
  CResultTable& info = document.m_FundInfo;
  for (size_t i = 0; i < info.GetSize(); ++i) {
    trade::FundInfoRow row = *info.RowAt<trade::FundInfoRow>(i);
    // Both ids and the code must agree.
    const auto extra = std::find_if(supplements.begin(), supplements.end(), [&](const trade::FundSupplementRow& s) {
      return s.productId == row.productId && s.registrarNo == row.registrarNo &&
             trade::FieldView(s.code) == trade::FieldView(row.code);
    });
    // A fund without a supplement row keeps the texts it has.
    if (extra == supplements.end()) continue;
    std::memcpy(row.registrarName, extra->registrarName, sizeof row.registrarName);
    std::memcpy(row.status, extra->status, sizeof extra->status);
    info.SetAt(i, row);
  }
}

}  // namespace frame
