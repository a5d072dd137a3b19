/*
 * Checks page assembly, page names, the cache and the report address, mostly through tables of
 * inputs and expected results. Pieces builds raw rows whose stated counts may differ from the text
 * they hold, which lets the refusals be reached. The name checks write into one zeroed answer
 * buffer that is cleared again for each name.
 */
#include "common/trade/PlanPages.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/trade/FundRows.h"

namespace trade {
namespace {

// Pieces of a page of `total` bytes holding the texts, with the counts
// given (the text's length where -2).
std::vector<uint8_t> Pieces(int32_t total, std::vector<std::pair<std::string, int32_t>> pieces) {
  std::vector<uint8_t> rows;
  for (const auto& [text, count] : pieces) {
    PlanPagePiece piece{};
    // -2 serves as the marker because -1 is itself a count under test.
    piece.bytes = count == -2 ? static_cast<int32_t>(text.size()) : count;
    piece.total = total;
    // Copies the real text whatever count is stated, so the text must fit the piece's data even
    // where the count claims 1029.
    std::memcpy(piece.data, text.data(), text.size());
    const std::vector<uint8_t> bytes = RowBytes(piece);
    rows.insert(rows.end(), bytes.begin(), bytes.end());
  }
  return rows;
}

TEST(PlanPages, AssemblyTakesThePiecesInOrderWithinTheSize) {
  // Fills one piece exactly, so in the 1030-byte case the second piece must start at 1028 and take
  // the last 2 bytes.
  const std::string full(1028, 'f');
  struct {
    const char* why;
    std::vector<uint8_t> rows;
    std::optional<std::string> page;
  } const cases[] = {
      {"three pieces", Pieces(9, {{"<a>", -2}, {"bc", -2}, {"</a>", -2}}), "<a>bc</a>"},
      {"a full piece", Pieces(1030, {{full, -2}, {"zz", -2}}), full + "zz"},
      {"pieces short of the size leave zeros", Pieces(4, {{"ab", -2}}), std::string("ab\0\0", 4)},
      {"no piece", {}, std::nullopt},
      {"a negative piece", Pieces(4, {{"ab", -1}}), std::nullopt},
      {"a piece above its 1028 bytes", Pieces(2000, {{"ab", 1029}}), std::nullopt},
      {"pieces beyond the size", Pieces(4, {{"abc", -2}, {"de", -2}}), std::nullopt},
      {"a negative size", Pieces(-1, {{"ab", -2}}), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(AssemblePlanPage(c.rows), c.page) << c.why;
}

TEST(PlanPages, NamesAndTheCache) {
  EXPECT_EQ(PlanPageName("JH0001", kPlanDisclosurePage), "JH0001_2.htm");

  // The smallest answer size, all zeros, so the name field has just enough room behind it.
  std::vector<uint8_t> answer(kTradeAnswerMinSize, 0);
  const auto nameOf = [&](const std::string& name) {
    // Clears the previous name first; otherwise the tail of a longer one would follow a shorter
    // one.
    std::fill(answer.begin() + kPlanPageNameOffset, answer.end(), 0);
    // The cap of 99 keeps the copy inside the answer: the name starts at 45, and 45 + 99 = 144.
    std::memcpy(answer.data() + kPlanPageNameOffset, name.data(), std::min<size_t>(name.size(), 99));
    return PlanPageNameOf(TradeAnswer(answer));
  };
  EXPECT_EQ(nameOf("JH0001_1.htm"), "JH0001_1.htm");
  // The longest name that still leaves room for its NUL; one more character fills the field and is
  // refused.
  EXPECT_EQ(nameOf(std::string(31, 'n')), std::string(31, 'n'));
  EXPECT_EQ(nameOf(std::string(32, 'n')), std::nullopt);
  EXPECT_EQ(nameOf(""), std::nullopt);

  PlanPageCache cache;
  EXPECT_EQ(cache.Find("JH0001_2.htm"), nullptr);
  cache.Store("JH0001_2.htm", "first");
  cache.Store("JH0001_2.htm", "second");
  ASSERT_NE(cache.Find("JH0001_2.htm"), nullptr);
  // The second Store under the same name must leave the first page in place.
  EXPECT_EQ(*cache.Find("JH0001_2.htm"), "first");
  EXPECT_EQ(cache.Find("JH0001_1.htm"), nullptr);
}

TEST(PlanPages, ReportAddressesComeFromTheSettingAndEncodeTheCell) {
  // The expected addresses also show that the server's trailing slash is dropped, and that a cell
  // under three bytes leaves the identifier empty but keeps the parameter.
  const std::string path = "/lumina/prod/ProdReport.jsp?nav=prod&subnav=assetManage&luminaProd=";
  struct {
    const char* server;
    const char* cell;
    std::optional<std::string> address;
  } const cases[] = {
      {"https://www.example.com/", "JH0001-x12", "https://www.example.com" + path + "x&whichCat=zlxz"},
      {"http://10.0.0.1:8080", "JH&12", "http://10.0.0.1:8080" + path + "%26&whichCat=zlxz"},
      {"http://10.0.0.1", "ab", "http://10.0.0.1" + path + "&whichCat=zlxz"},
      {"file:///etc", "JH0001", std::nullopt},
      {"javascript:alert(1)", "JH0001", std::nullopt},
      {"https://", "JH0001", std::nullopt},
      {"https://host?x=", "JH0001", std::nullopt},
  };
  // The server text labels a failure, since these cases carry no description of their own.
  for (const auto& c : cases) EXPECT_EQ(PlanReportAddress(c.server, c.cell), c.address) << c.server;
}

}  // namespace
}  // namespace trade
