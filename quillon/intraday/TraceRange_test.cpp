#include "quillon/intraday/Chart.h"
#include "quillon/intraday/TraceRange.h"

#include <gtest/gtest.h>

namespace {

TEST(TraceRange, VisibleRangeAroundThePreviousClose) {
  struct Case {
    const char* what;
    PriceRange data;
    int axisType;
    double maximum, minimum;
  };
  const Case cases[] = {
      {"rows as high as the data needs", {10.12, 9.95}, 0, 10.12, 9.88},
      {"a flat stock shows a tick a row", {10.0, 10.0}, 0, 10.05, 9.95},
      {"no data shows a tick a row", EmptyPriceRange(), 0, 10.05, 9.95},
      {"a fixed percentage ignores the data", {12.0, 8.0}, 1, 11.0, 9.0},
  };
  for (const Case& c : cases) {
    const PriceRange shown = VisiblePriceRange(c.data, c.axisType, 10.0, 10, 2, 0.10);
    EXPECT_NEAR(shown.maximum, c.maximum, 1e-9) << c.what;
    EXPECT_NEAR(shown.minimum, c.minimum, 1e-9) << c.what;
    // Drawing again from the shown range gives the same range.
    const PriceRange again = VisiblePriceRange(shown, c.axisType, 10.0, 10, 2, 0.10);
    EXPECT_NEAR(again.maximum, shown.maximum, 1e-9) << c.what;
  }
}

TEST(TraceRange, DayRangeSkipsEmptyMinutes) {
  PriceRange range = EmptyPriceRange();
  const Series prices = {10.0, 0.0, 10.5, 0.0, 9.8, 11.0};
  WidenByDay(range, &prices, 5);  // the sixth minute is not loaded
  EXPECT_EQ(range.maximum, 10.5);
  EXPECT_EQ(range.minimum, 9.8);
  const Series none = {0.0, 0.0};
  WidenByDay(range, &none, 2);
  EXPECT_EQ(range.minimum, 9.8);
}

OverlayStock Overlay(float prevClose, Series prices) {
  OverlayStock overlay;
  overlay.stock.prevClose = prevClose;
  overlay.prices = std::move(prices);
  return overlay;
}

TEST(TraceRange, OverlaysStretchTheMainRange) {
  // The main stock moved 1 %, the overlay 4 %: the range widens to 4 %.
  PriceRange range{10.1, 9.9};
  const double move = OverlayMove(Overlay(20, {20, 20.8, 0, 19.5}), 4);
  EXPECT_NEAR(move, 0.04, 1e-9);
  StretchForOverlays(range, 10, move);
  EXPECT_NEAR(range.maximum, 10.4, 1e-9);
  EXPECT_NEAR(range.minimum, 9.6, 1e-9);
  // A main range already wider stays.
  PriceRange wide{10.5, 9.5};
  StretchForOverlays(wide, 10, move);
  EXPECT_EQ(wide.maximum, 10.5);
  // A flat main stock takes the overlay's move on both sides.
  PriceRange flat{10, 10};
  StretchForOverlays(flat, 10, move);
  EXPECT_NEAR(flat.maximum, 10.4, 1e-9);
  EXPECT_NEAR(flat.minimum, 9.6, 1e-9);
  // Overlays without a previous close or with fewer minutes add nothing.
  EXPECT_EQ(OverlayMove(Overlay(0, {20, 21}), 2), 0);
  EXPECT_EQ(OverlayMove(Overlay(20, {21}), 2), 0);
}

TEST(TraceRange, ScaleTexts) {
  struct Case {
    double value;
    int signFlag;
    const char* text;
  };
  // The right scale: the change in percent, unsigned, no '%' on the middle line.
  for (const Case& c : {Case{10.0, 0, "0.00"}, Case{10.24, 0, "2.40%"}, Case{9.76, 0, "2.40%"},
                        Case{9.76, 1, "-2.40%"}, Case{10.24, 1, "+2.40%"}})
    EXPECT_EQ(FormatChangeLabel(c.value, 10.0, 2, c.signFlag), c.text) << c.value;
  EXPECT_EQ(FormatPrice(10.235, 3, 0), "10.235");
  EXPECT_EQ(FormatPrice(10.5, 2, 1), "+10.50");

  // Scale labels round at the precision they show.
  struct Label {
    double value, divisor;
    int decimals, signFlag;
    const char* text;
  };
  for (const Label& c : {Label{0, 1, 2, 0, "  －  "}, Label{12.5, 1, 2, 0, "12.50"}, Label{12.5, 1, 2, 1, "+12.50"},
                         Label{-3, 1, 0, 1, "-3"}, Label{149.6, 100, 0, 0, "1"}, Label{250, 100, 0, 0, "2"},
                         Label{0.4, 1, 0, 0, "0"}})
    EXPECT_EQ(FormatScaleLabel(c.value, c.divisor, c.decimals, c.signFlag), c.text) << c.value;
}

}  // namespace
