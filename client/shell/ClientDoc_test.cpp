/*
 * Checks how answer parts fill the row tables of a CClientDoc and how a CClientView lays out the
 * page its host names. Row i of a built part is filled with the byte i+1, so an expected byte
 * tells which row of which part ended up at an index.
 */
#include "client/shell/ClientDoc.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/shell/ClientView.h"
#include "common/TradeRequest.h"
#include "testing/TradeAnswers.h"

namespace {

// An answer part of `rows` rows of `rowSize` bytes, row i filled with i+1,
// at least as long as a valid answer.
std::vector<uint8_t> Answer(uint8_t code, int rows, size_t rowSize, char continuation, int claimed = -1) {
  std::vector<uint8_t> bytes(rows * rowSize, 0);
  for (int i = 0; i < rows; ++i) std::fill_n(bytes.begin() + i * rowSize, rowSize, uint8_t(i + 1));
  // A negative claimed states the true row count; 1000 with two rows makes the part claim more
  // than it holds.
  return hollis::test::RowsAnswer(code, bytes, claimed < 0 ? rows : claimed, continuation);
}

TEST(ClientDoc, AnswerPartsGatherUntilTheLastAndTheNextResultStartsAfresh) {
  CClientDoc doc;
  ASSERT_TRUE(doc.FillFromAnswer('6', Answer('6', 2, 144, '1')));
  ASSERT_TRUE(doc.FillFromAnswer('6', Answer('6', 1, 144, '1')));
  ASSERT_TRUE(doc.FillFromAnswer('6', Answer('6', 3, 144, '0')));
  ASSERT_EQ(doc.m_Positions.GetSize(), 6u);
  // The parts bring 2, 1 and 3 rows in order, so index 2 is the only row of the second part and
  // index 5 the third row of the last.
  EXPECT_EQ(doc.m_Positions.GetAt(2)[0], 1);
  EXPECT_EQ(doc.m_Positions.GetAt(5)[143], 3);
  EXPECT_TRUE(doc.m_Positions.IsComplete());
  // The part before ended with '0', so this one replaces the six rows instead of making seven.
  ASSERT_TRUE(doc.FillFromAnswer('6', Answer('6', 1, 144, '0')));
  EXPECT_EQ(doc.m_Positions.GetSize(), 1u);

  // A final part with no rows after a complete result empties the table.
  doc.FillFromAnswer('7', Answer('7', 2, 160, '0'));
  doc.FillFromAnswer('7', Answer('7', 0, 160, '0'));
  EXPECT_EQ(doc.m_FundFlow.GetSize(), 0u);
}

TEST(ClientDoc, RowsBeyondTheAnswerAndShortAnswersAreNotRead) {
  CClientDoc doc;
  EXPECT_TRUE(doc.FillFromAnswer('8', Answer('8', 2, 128, '0', 1000)));
  EXPECT_EQ(doc.m_Funds.GetSize(), 2u);
  EXPECT_FALSE(doc.FillFromAnswer('8', std::vector<uint8_t>(kTradeAnswerMinSize - 1, 0)));
  EXPECT_EQ(doc.m_Funds.GetSize(), 2u);
  EXPECT_FALSE(doc.FillFromAnswer('Z', Answer('Z', 1, 10, '0')));
}

TEST(ClientDoc, IdTypeRowsGetThreeZeroBytesAndDealsTakeTheSummaryAlong) {
  CClientDoc doc;
  doc.FillFromAnswer(0x02, Answer(0x02, 2, 72, '0'));
  ASSERT_EQ(doc.m_IdTypes.GetSize(), 2u);
  // Byte 71 is the last one received, byte 72 the first of the zeros added behind it.
  EXPECT_EQ(doc.m_IdTypes.GetAt(1)[71], 2);
  EXPECT_EQ(doc.m_IdTypes.GetAt(1)[72], 0);

  doc.m_DealSummary.Add(std::vector<uint8_t>(96, 7));
  doc.FillFromAnswer('5', Answer('5', 1, 216, '1'));
  EXPECT_EQ(doc.m_DealSummary.GetSize(), 0u);
  doc.m_DealSummary.Add(std::vector<uint8_t>(96, 7));
  doc.FillFromAnswer('5', Answer('5', 1, 216, '0'));  // a further part keeps it
  EXPECT_EQ(doc.m_DealSummary.GetSize(), 1u);
  EXPECT_EQ(doc.m_Deals.GetSize(), 2u);
}

class PageHost : public CClientViewHost {
 public:
  QWidget* CurrentPage() override { return page; }
  QWidget* page = nullptr;
};

TEST(ClientView, TheCurrentPageFollowsTheViewsSize) {
  PageHost host;
  CClientView view(&host);
  view.resize(300, 200);  // no page: nothing to move
  QWidget page(&view);
  // An explicitly hidden child stays hidden when its parent is shown, so only the view's own call
  // can make it visible.
  page.hide();
  host.page = &page;
  view.resize(420, 310);
  // Qt holds back the resize event of a hidden widget until it is shown, so the page is laid out
  // within this call.
  view.show();
  EXPECT_EQ(page.geometry(), QRect(0, 0, 420, 310));
  EXPECT_TRUE(page.isVisible());
}

}  // namespace
