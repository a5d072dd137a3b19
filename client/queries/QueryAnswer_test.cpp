// The list answers of the query pages (parts, empty and refused results,
// short and over-counted answers), their requests, and the export of a
// list read back from the written workbook.
#include "client/queries/QueryAnswer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/queries/ListExport.h"
#include "client/queries/QueryRequest.h"
#include "client/shell/ResultTable.h"
#include "testing/TestSupport.h"
#include "testing/TradeAnswers.h"
#include "testing/XlsxReader.h"

namespace {

using Bytes = std::vector<uint8_t>;
// The table and Part must use the same row size, or the row counts below would not come out.
constexpr size_t kRow = 48;

// An answer part of `rows` rows of kRow bytes, each filled with its number.
Bytes Part(int rows, char more, int statedRows = -1) {
  // statedRows lets the head claim a different count from the rows really held; -1 states the true
  // one.
  Bytes bytes(static_cast<size_t>(rows) * kRow, 0);
  for (int i = 0; i < rows; ++i) std::memset(bytes.data() + i * kRow, '1' + i, kRow);
  return hollis::test::RowsAnswer('4', bytes, statedRows < 0 ? rows : statedRows, more);
}

Bytes Refusal(const char* text) { return hollis::test::RefusalAnswer('4', text); }

TEST(QueryAnswer, PartsAccumulateUntilTheLastAndANewResultReplacesTheOld) {
  using queries::ListAnswerKind;
  CResultTable table(kRow);
  // The '1' announces another part, so these two rows wait in the table until the '0' of the next
  // answer completes them: 2 + 1 = 3.
  EXPECT_EQ(queries::FileListAnswer(table, Part(2, '1')).kind, ListAnswerKind::kPartial);
  EXPECT_EQ(queries::FileListAnswer(table, Part(1, '0')).kind, ListAnswerKind::kComplete);
  EXPECT_EQ(table.GetSize(), 3u);
  // A new query after a complete answer starts over.
  EXPECT_EQ(queries::FileListAnswer(table, Part(1, '0')).kind, ListAnswerKind::kComplete);
  // The count is 1 and not 4, because the complete result before it was replaced rather than
  // extended.
  EXPECT_EQ(table.GetSize(), 1u);
  // A count beyond the rows held takes only the rows held.
  EXPECT_EQ(queries::FileListAnswer(table, Part(2, '0', 1000)).kind, ListAnswerKind::kComplete);
  // The head claims 1000 rows but the answer carries two, and two are filed.
  EXPECT_EQ(table.GetSize(), 2u);
}

TEST(QueryAnswer, EmptyRefusedAndShortAnswers) {
  using queries::ListAnswerKind;
  CResultTable table(kRow);
  queries::FileListAnswer(table, Part(2, '0'));
  // The server reports an empty result as a refusal with this text. It clears the two rows filed
  // just before and is not passed on as a failure.
  const queries::ListAnswer empty = queries::FileListAnswer(table, Refusal("没有查询结果!"));
  EXPECT_EQ(empty.kind, ListAnswerKind::kEmpty);
  EXPECT_EQ(table.GetSize(), 0u);

  queries::FileListAnswer(table, Part(2, '0'));
  const queries::ListAnswer refused = queries::FileListAnswer(table, Refusal("资金账号不存在!"));
  EXPECT_EQ(refused.kind, ListAnswerKind::kFailed);
  EXPECT_EQ(refused.message, "资金账号不存在!");
  // A real refusal leaves the two rows of the earlier result in the table.
  EXPECT_EQ(table.GetSize(), 2u);

  Bytes cut = Part(2, '0');
  // One byte less than an answer head is enough to make the answer invalid, and the rows stay as
  // they were.
  cut.resize(kTradeAnswerMinSize - 1);
  EXPECT_EQ(queries::FileListAnswer(table, cut).kind, ListAnswerKind::kInvalid);
  EXPECT_EQ(table.GetSize(), 2u);
}

// The string comparisons also prove that each field is terminated, since they read on to the first
// zero.
TEST(QueryRequest, CodeAccountAndDateRangeAtTheirOffsets) {
  TradeRequest request = queries::NewQueryRequest('4', "800100000001");
  queries::PutDateRange(request, 20261201, 20261216);
  const auto* bytes = reinterpret_cast<const char*>(&request);
  EXPECT_EQ(bytes[0], '4');
  EXPECT_STREQ(bytes + 3, "800100000001");
  EXPECT_STREQ(bytes + 89, "20261201");
  EXPECT_STREQ(bytes + 100, "20261216");
  // The 12 characters from offset 3 end at 14 and their terminator is at 15, so byte 16 shows that
  // nothing was written beyond it.
  EXPECT_EQ(bytes[16], 0);
}

TEST(ListExport, RowsUnderTheTitlesTextColumnsKeepTheirZerosAndTheFillerIsLeftOut) {
  const std::string folder = hollis::test::MakeTempDir();
  queries::ListContents list{{"委托号", "证券代码", ""}, {{"1001", "000003", ""}, {"1002", "600001", ""}}};
  // Column numbers start at 0, so this is the security code, whose leading zeros would be lost if
  // 000003 were stored as a number.
  const int textColumns[] = {1};
  CXlsxWorkbook::Error error;
  ASSERT_TRUE(queries::BuildListWorkbook("委托明细", list, textColumns).SaveAs(folder + "/a.xlsx", error));
  hollis::test::XlsxSheet sheet;
  ASSERT_TRUE(hollis::test::ReadXlsx(folder + "/a.xlsx", sheet));
  EXPECT_EQ(sheet.name, "委托明细");
  EXPECT_EQ(sheet.cells["A1"], "委托号");
  EXPECT_EQ(sheet.cells["B2"], "000003");
  EXPECT_EQ(sheet.cells["A3"], "1002");
  // The last column has an empty title, and not even its heading cell is written.
  EXPECT_EQ(sheet.cells.count("C1"), 0u);
  // The code in column B is stored as text, while the order number in column A, not listed in
  // textColumns, is not.
  EXPECT_TRUE(sheet.textCells.count("B3"));
  EXPECT_FALSE(sheet.textCells.count("A2"));

  // An empty list writes its titles only.
  list.rows.clear();
  ASSERT_TRUE(queries::BuildListWorkbook("委托明细", list, textColumns).SaveAs(folder + "/b.xlsx", error));
  hollis::test::XlsxSheet empty;
  ASSERT_TRUE(hollis::test::ReadXlsx(folder + "/b.xlsx", empty));
  // Three titles give two cells, since the filler is left out here too.
  EXPECT_EQ(empty.cells.size(), 2u);
  // A slash would separate folders in a path, so it becomes an underscore in the proposed name.
  EXPECT_EQ(queries::ProposedWorkbookName("a/b"), "a_b.xlsx");
}

}  // namespace
