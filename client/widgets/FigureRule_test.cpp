// The figure rule as a table of texts, and a box held to it taking pastes
// by every road a user has.
#include "client/widgets/FigureRule.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <optional>
#include <string>

#include "client/widgets/FigureValidator.h"
#include "testing/PasteRoads.h"

namespace {

using widgets::FigureRule;

// Each row checks two answers for one text: whether a box may hold it, and which number it reads
// as. The whole text must fit, so "100abc" gives no figure rather than 100, and "1e3" is not taken
// as 1000.
TEST(FigureRule, ATextIsHeldAndReadWholeOrNotAtAll) {
  constexpr FigureRule kPrice2 = widgets::PriceRule(2);
  const struct {
    const char* text;
    FigureRule rule;
    bool fits;
    // Empty in two different cases: the rule refuses the text, or the text may stand in the box
    // but has no digit yet, as "" and "." do.
    std::optional<double> figure;
  } cases[] = {
      {"", kPrice2, true, std::nullopt},
      {".", kPrice2, true, std::nullopt},  // left when the digit before it is deleted
      {"12.", kPrice2, true, 12},
      {".5", kPrice2, true, 0.5},
      {"12.34", kPrice2, true, 12.34},
      {"12.345", kPrice2, false, std::nullopt},
      {"1.2.3", kPrice2, false, std::nullopt},
      {"99999999.99", kPrice2, true, 99999999.99},
      {"123456789", kPrice2, false, std::nullopt},  // nine whole digits
      {"100abc", kPrice2, false, std::nullopt},
      {"1e3", kPrice2, false, std::nullopt},
      {"1e308", kPrice2, false, std::nullopt},
      {"nan", kPrice2, false, std::nullopt},
      {"inf", kPrice2, false, std::nullopt},
      {"-1.00", kPrice2, false, std::nullopt},
      {"+1", kPrice2, false, std::nullopt},
      {" 12", kPrice2, false, std::nullopt},
      {"0x10", kPrice2, false, std::nullopt},
      {"0", kPrice2, true, 0},
      {"100", widgets::kQuantityRule, true, 100},
      {"100.5", widgets::kQuantityRule, false, std::nullopt},
      {"100.", widgets::kQuantityRule, false, std::nullopt},
      {"9999999999", widgets::kQuantityRule, true, 9999999999.0},
      {"99999999999", widgets::kQuantityRule, false, std::nullopt},
      {"100.005", widgets::kAmountRule, true, 100.005},
      {"100.005", widgets::kCentAmountRule, false, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(widgets::FitsFigureRule(c.text, c.rule), c.fits) << c.text;
    // Compared exactly, so "12.34" must read as the same double as the literal 12.34.
    EXPECT_EQ(widgets::ReadFigure(c.text, c.rule), c.figure) << c.text;
  }
}

TEST(FigureRule, ABoxHeldToItRefusesWhatItsKeysCouldNotType) {
  QLineEdit box;
  box.show();
  widgets::HoldToFigureRule(box, widgets::PriceRule(2));
  // Each key is judged by the text it would leave: 'a' is dropped, and '5' would make a third
  // decimal, so "12.34" remains.
  QTest::keyClicks(&box, "12a.345");
  EXPECT_EQ(box.text(), "12.34") << "the keys";
  hollis::test::ExpectNoFigureGetsIn(box, "12.34");
  for (const hollis::test::PasteRoad road : hollis::test::kPasteRoads) {
    // Emptied before each road: with "7.5" still in the box a paste could make "7.57.5", be
    // refused, and leave the expected text without the road having worked.
    box.clear();
    hollis::test::PasteInto(box, "7.5", road);
    EXPECT_EQ(box.text(), "7.5") << hollis::test::NameOf(road) << " takes a figure";
  }
  // The rule of a box follows its decimals.
  widgets::HoldToFigureRule(box, widgets::PriceRule(3));
  // Three decimals get in only if the second call changed the rule of the validator already set.
  box.clear();
  hollis::test::PasteInto(box, "7.125", hollis::test::PasteRoad::kCtrlV);
  EXPECT_EQ(box.text(), "7.125");
}

}  // namespace
