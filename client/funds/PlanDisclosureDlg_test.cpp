/*
 * Drives the disclosure dialog through fake page services: the tests build gateway answers byte by
 * byte, deliver them to the dialog and check the OK button, the shown page, the cache and the
 * message boxes. PageAnswer and RiskAnswer both pack their rows through Answer. One test follows a
 * whole session, the other feeds pages that must be refused.
 */
#include "client/funds/PlanDisclosureDlg.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <cstring>
#include <string>
#include <vector>

#include "client/shell/ClientDoc.h"
#include "common/trade/FundRows.h"
#include "common/trade/TradeCodes.h"
#include "platform/MessageBox.h"
#include "testing/FakePageServices.h"
#include "testing/TradeAnswers.h"

namespace {

// One piece of a page; a count of its own lets a test declare a length that differs from the text.
struct Piece {
  std::string text;
  int32_t count;  // -1: the text's length
};

// The last part of an answer to `code`: the name at 45 and the rows.
std::vector<uint8_t> Answer(uint8_t code, const std::string& name, const std::vector<std::vector<uint8_t>>& rows,
                            size_t rowSize) {
  std::vector<uint8_t> bytes(rows.size() * rowSize, 0);
  // Each row must hold at least rowSize bytes, since that many are copied whatever its length.
  for (size_t i = 0; i < rows.size(); ++i) std::memcpy(bytes.data() + i * rowSize, rows[i].data(), rowSize);
  std::vector<uint8_t> answer = hollis::test::RowsAnswer(code, bytes, static_cast<int32_t>(rows.size()));
  std::memcpy(answer.data() + trade::kPlanPageNameOffset, name.data(), std::min<size_t>(name.size(), 15));
  return answer;
}

std::vector<uint8_t> PageAnswer(const std::string& name, int32_t total, const std::vector<Piece>& pieces) {
  std::vector<std::vector<uint8_t>> rows;
  for (const Piece& piece : pieces) {
    trade::PlanPagePiece row{};
    row.bytes = piece.count == -1 ? static_cast<int32_t>(piece.text.size()) : piece.count;
    row.total = total;
    // The whole text is copied even if the declared count is smaller, so it has to fit the row's
    // data field.
    std::memcpy(row.data, piece.text.data(), piece.text.size());
    rows.push_back(trade::RowBytes(row));
  }
  return Answer(kTradePlanPages, name, rows, sizeof(trade::PlanPagePiece));
}

std::vector<uint8_t> RiskAnswer(const char* text) {
  trade::RiskMatchRow row{};
  // The text and its terminator must fit the row's field.
  std::strcpy(row.text, text);
  return Answer(kTradeRiskMatch, "", {trade::RowBytes(row)}, sizeof row);
}

TEST(PlanDisclosureDlg, APageIsShownWholeOnlyAfterTheRiskMatchAndCachedForTheSession) {
  hollis::test::FakePageServices owner;
  funds::CPlanDisclosureDlg dialog(owner, "JH0001", nullptr);
  ASSERT_EQ(owner.sent.size(), 2u);
  EXPECT_EQ(owner.sent[0].functionCode, kTradePlanPages);
  EXPECT_EQ(owner.sent[1].functionCode, kTradeRiskMatch);

  // The last piece declares 3 of its 4 bytes, so the sizes add up to 3 + 3 + 3 = 9, the stated
  // total, and the final ">" is left out of the page.
  owner.Deliver(dialog, PageAnswer("JH0001_2.htm", 9, {{"<p>", -1}, {"one", -1}, {"</p>", 3}}));
  EXPECT_EQ(dialog.ShownPage(), "<p>one</p");
  EXPECT_FALSE(dialog.OkButton().isEnabled());
  owner.Deliver(dialog, RiskAnswer("10"));
  EXPECT_TRUE(dialog.OkButton().isEnabled());
  EXPECT_EQ(dialog.ResultText(), "10");
  ASSERT_NE(owner.document.FindDisclosurePage("JH0001_2.htm"), nullptr);

  // The contract stage waits for its own page.
  dialog.OnOK();
  // The risk match is already there, yet the button has to wait for the contract page.
  EXPECT_FALSE(dialog.OkButton().isEnabled());
  owner.Deliver(dialog, PageAnswer("JH0001_1.htm", 4, {{"text", -1}}));
  EXPECT_TRUE(dialog.OkButton().isEnabled());

  // A second dialog asks only the risk match.
  owner.sent.clear();
  funds::CPlanDisclosureDlg again(owner, "JH0001", nullptr);
  ASSERT_EQ(owner.sent.size(), 1u);
  EXPECT_EQ(owner.sent[0].functionCode, kTradeRiskMatch);
  EXPECT_EQ(again.ShownPage(), "<p>one</p");
}

TEST(PlanDisclosureDlg, APageWhosePiecesOrNameDoNotHoldTogetherIsRefused) {
  // Fills a piece completely, so that a count one higher points past its end.
  const std::string full(trade::kPlanPieceBytes, 'x');
  struct {
    const char* why;
    std::string name;
    int32_t total;
    std::vector<Piece> pieces;
  } cases[] = {
      {"negative count", "JH0001_2.htm", 10, {{"abc", -5}}},
      {"count beyond the piece", "JH0001_2.htm", 5000, {{full, static_cast<int32_t>(full.size()) + 1}}},
      {"sum beyond the total", "JH0001_2.htm", 5, {{"abc", -1}, {"def", -1}}},
      {"negative total", "JH0001_2.htm", -1, {{"abc", -1}}},
      {"no name", "", 3, {{"abc", -1}}},
  };
  for (const auto& c : cases) {
    hollis::test::FakePageServices owner;
    funds::CPlanDisclosureDlg dialog(owner, "JH0001", nullptr);
    // Has to exist before the delivery, which raises the box it records.
    platform::ScriptedMessageBoxes boxes;
    owner.Deliver(dialog, PageAnswer(c.name, c.total, c.pieces));
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.why;
    EXPECT_EQ(boxes.Shown()[0].text, "无法获取该理财产品的电子合同，请联系营业部进行处理") << c.why;
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << c.why;
    // The blank page of the constructor does not pass through ShowPageBytes, so ShownPage stays
    // empty until a real page is shown.
    EXPECT_TRUE(dialog.ShownPage().empty()) << c.why;
    EXPECT_TRUE(owner.document.m_DisclosurePages.empty()) << c.why;
  }
}

}  // namespace
