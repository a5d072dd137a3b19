#include "quillon/techanalysis/PaintTools.h"

#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/techanalysis/PaintFile.h"
#include "quillon/techanalysis/PaintGeometry.h"
#include "quillon/uikit/FontColor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Bars on dates 1..n, bar i at x = 10 + 10 i; value v at y = 500 - v.
class LinearAxis : public CPaintAxis {
 public:
  int first = 0;  // first bar shown
  int shown = 40;
  RECT Plot() const override { return RECT{0, 0, 400, 500}; }
  int32_t DateFromX(int x) const override {
    // Each bar owns ten pixels around its x: bar 2 stands at 30 and answers for 25 to 34.
    const int i = (x - 5) / 10;
    // Below 5 needs its own test, because the division truncates towards zero: x = 0 gives index 0
    // and would pass for the first bar. Date 0 means that no bar is there.
    return x < 5 || i >= shown ? 0 : first + i + 1;
  }
  bool XFromDate(int32_t date, int& x) const override {
    const int i = date - 1 - first;
    // A date outside the shown bars fails and leaves x as it was, which is what makes a tool
    // extrapolate its anchor.
    if (i < 0 || i >= shown) return false;
    x = 10 + 10 * i;
    return true;
  }
  // Values are cut to whole pixels: 102.4 gives 397, and 397 reads back as 103. Tests that go
  // through the axis therefore allow a difference of up to one.
  int ValueToY(double value) const override { return static_cast<int>(500 - value); }
  double YToValue(int y) const override { return 500 - y; }
  int ShownCount() const override { return shown; }
  int32_t ShownDate(int i) const override { return first + i + 1; }
  int ShownX(int i) const override { return 10 + 10 * i; }
};

class Host : public CPaintHost {
 public:
  Host() { scheme.SetDefaults(); }
  LinearAxis axis;
  // The K-line pane is the one pane with an axis here; another kind gets null.
  CPaintAxis* GetPaintAxis(uint16_t kind) override { return kind == kKLinePaneKind ? &axis : nullptr; }
  int GetPaintPriceDecimals() override { return 2; }
  CPaintTextEdit* GetPaintTextEdit() override { return nullptr; }
  CFontColor& GetPaintScheme() override { return scheme; }
  CFontColor scheme;
};

struct Fixture {
  explicit Fixture(int n = 60) {
    std::vector<KLineBar> bars;
    for (int i = 0; i < n; ++i) {
      const float close = 100 + i;
      // Open equals close, the high is 4 above it and the low 2 below. Bar i has date i + 1 and
      // close 100 + i, so the prices lie on straight lines.
      bars.push_back(KLineBar{static_cast<uint32_t>(i + 1), close, close + 4, close - 2, close, 10, 10});
    }
    series.SetPeriod(1);
    series.MergeBars(0, bars.data(), n, 1, true);
  }
  // The tool receives pointers to this fixture's host and series, so the fixture must outlive it;
  // the tests declare it first for that reason.
  std::unique_ptr<CBasePaint> Make(int type) {
    return CreateToolOfType(type, &host, &series, kKLinePaneKind, 1, 0xFF);
  }
  Host host;
  KLineBarSeries series;
};

TEST(PaintGeometry, LevelsOffsetsAndRays) {
  // Gold-section levels between anchors at 100 and 200 pixels.
  std::vector<int> ys;
  // A level lies at its ratio of the way from the first anchor to the second: 23.6% of 100 pixels
  // gives 123.6, cut to 123. Ratios above one go past the second anchor, as 261 and 361 do.
  for (const paint::Level& level : paint::RatioLevels(6)) ys.push_back(paint::LevelY(100, 200, level.ratio));
  EXPECT_EQ(ys, (std::vector<int>{123, 138, 150, 161, 261, 361}));
  EXPECT_EQ(paint::RatioLevels(7).size(), 3u);
  EXPECT_EQ(paint::RatioLevels(8).size(), 9u);

  std::vector<std::pair<int, int>> fib;
  // Each offset is the previous offset plus the previous label: 7 + 5 = 12, then 12 + 8 = 20. The
  // limit of 34 still admits 33, while the next offset would be 54.
  for (const paint::TimeLine& line : paint::FibonacciLines(34)) fib.emplace_back(line.offset, line.label);
  EXPECT_EQ(fib, (std::vector<std::pair<int, int>>{
                     {0, 1}, {1, 1}, {2, 2}, {4, 3}, {7, 5}, {12, 8}, {20, 13}, {33, 21}}));

  struct RayCase {
    POINT to;
    bool accepted;
    int y;
  };
  // The horizontal distance sets the new y: 50 to the right gives 150 or 50, depending on the
  // side, and a level point counts as downwards. Straight up is accepted and falls onto the start
  // itself; straight down, the start point and points to the left are refused.
  const POINT start{100, 100};
  for (const RayCase& c : {RayCase{{150, 130}, true, 150}, RayCase{{150, 60}, true, 50},
                           RayCase{{150, 100}, true, 150}, RayCase{{100, 60}, true, 100},
                           RayCase{{60, 120}, false, 0}, RayCase{{100, 140}, false, 0},
                           RayCase{{100, 100}, false, 0}}) {
    POINT p = c.to;
    EXPECT_EQ(paint::SnapToDiagonal(start, p), c.accepted) << c.to.x << "," << c.to.y;
    if (c.accepted) {
      EXPECT_EQ(p.y, c.y) << c.to.x << "," << c.to.y;
    }
  }
}

TEST(PaintGeometry, SegmentToleranceNarrowsTowardsTheEnds) {
  const POINT a{0, 0}, b{112, 0};
  EXPECT_TRUE(paint::IsOnSegment({56, 1}, a, b));
  EXPECT_TRUE(paint::IsOnSegment({56, -1}, a, b));
  EXPECT_FALSE(paint::IsOnSegment({56, 2}, a, b));
  // One pixel off is a hit in the middle but not here, close to the end.
  EXPECT_FALSE(paint::IsOnSegment({5, 1}, a, b));
  EXPECT_FALSE(paint::IsOnSegment({120, 0}, a, b));
  EXPECT_NEAR(paint::DirectionAngle({0, 0}, {10, 10}), paint::kPi / 4, 1e-9);
  // Screen y grows downwards, so a point up and to the right has an angle of 7/4 pi, not a
  // negative one.
  EXPECT_NEAR(paint::DirectionAngle({0, 0}, {10, -10}), 7 * paint::kPi / 4, 1e-9);
}

TEST(PaintGeometry, RegressionFitAndBandOffsets) {
  paint::LineFit fit;
  const POINT line[] = {{0, 10}, {10, 30}, {20, 50}};
  ASSERT_TRUE(paint::FitLine(line, fit));
  EXPECT_DOUBLE_EQ(fit.slope, 2);
  EXPECT_DOUBLE_EQ(fit.intercept, 10);
  // Equal x values leave the slope undefined, so the fit reports failure.
  const POINT vertical[] = {{5, 1}, {5, 9}};
  EXPECT_FALSE(paint::FitLine(vertical, fit));

  const double highs[] = {12, 15, 13}, lows[] = {9, 10, 8};
  // The line runs from 10 to 12 over three bars, so it stands at 10, 11 and 12. The highs are 2, 4
  // and 1 above it, the lows 1, 1 and 4 below it, and the largest of each is kept.
  const paint::StripOffsets s = paint::BandOffsets(highs, lows, 10, 12);
  EXPECT_DOUBLE_EQ(s.up, 4);    // 15 over the line's 11
  EXPECT_DOUBLE_EQ(s.down, 4);  // 8 under the line's 12
}

TEST(PaintTools, RegressionPutsAnchorsOnTheFittedLine) {
  Fixture f;
  auto tool = f.Make(10);
  auto& strip = static_cast<CPaintLineRegStrip&>(*tool);
  ASSERT_TRUE(strip.SetPoint1({10 + 10 * 2, 300}));
  ASSERT_TRUE(strip.SetPoint2({10 + 10 * 12, 50}));
  // Weighted prices rise one a bar: (o + h + l + 2c) / 5 = close + 0.4.
  EXPECT_NEAR(strip.GetAnchor1().value, 102.4, 1.0);
  EXPECT_NEAR(strip.GetAnchor2().value, 112.4, 1.0);
  EXPECT_NEAR(strip.UpperStart().value - strip.GetAnchor1().value, 3.6, 1.0);
  EXPECT_NEAR(strip.GetAnchor1().value - strip.LowerStart().value, 2.4, 1.0);
  EXPECT_TRUE(strip.IsValid());
  // A second anchor before the first makes no valid tool.
  auto reversed = f.Make(9);
  reversed->SetPoint1({130, 300});
  reversed->SetPoint2({30, 300});
  EXPECT_FALSE(reversed->IsValid());
}

TEST(PaintTools, AnchorsOutsideTheShownBarsAreExtrapolated) {
  Fixture f;
  f.host.axis.first = 10;
  f.host.axis.shown = 20;
  auto tool = f.Make(3);
  tool->FromRecord(PaintRecord39{5, 100, 35, 120, 3, kKLinePaneKind, 1, 0xFF, 0xFFFFFF});
  POINT p1, p2;
  // Dates 11 to 30 are shown, so both anchors lie outside. With whole-number division index 4
  // lands at 200 - 237 = -37 and index 34 at 200 + 47 = 247.
  ASSERT_TRUE(tool->GetScreenPoints(p1, p2));
  // xLast - (xFirst - xLast) (i - iLast) / n with the last shown bar at
  // index 29, x 200, the first at x 10, and 20 bars shown.
  EXPECT_EQ(p1.x, 200 - ((10 - 200) * (4 - 29)) / 20);
  EXPECT_EQ(p2.x, 200 - ((10 - 200) * (34 - 29)) / 20);
  EXPECT_EQ(p1.y, 400);
}

TEST(PaintTools, MoveByKeepsTheToolOnTheBars) {
  Fixture f;
  auto tool = f.Make(4);
  tool->FromRecord(PaintRecord39{3, 100, 8, 110, 4, kKLinePaneKind, 1, 0xFF, 0xFFFFFF});
  // The move is given as two positions of the pointer: 10 bars and 5 in value are added to both
  // anchors. The later move of 47 bars would take the second anchor to date 65, past the 60 bars.
  EXPECT_TRUE(tool->MoveBy({13, 105}, {3, 100}));
  EXPECT_EQ(tool->GetAnchor1(), (PaintAnchor{13, 105}));
  EXPECT_EQ(tool->GetAnchor2(), (PaintAnchor{18, 115}));
  // Past the last bar nothing moves.
  EXPECT_FALSE(tool->MoveBy({60, 0}, {13, 105}));
  EXPECT_EQ(tool->GetAnchor1(), (PaintAnchor{13, 105}));
}

TEST(PaintTools, HitCodesAndValidity) {
  Fixture f;
  auto line = f.Make(3);
  ASSERT_TRUE(line->SetPoint1({10, 400}));
  ASSERT_TRUE(line->SetPoint2({110, 400}));
  EXPECT_EQ(line->HitTest({11, 401}), kHitFirst);
  EXPECT_EQ(line->HitTest({109, 399}), kHitSecond);
  EXPECT_EQ(line->HitTest({60, 401}), kHitBody);
  EXPECT_EQ(line->HitTest({60, 404}), kHitNone);
  EXPECT_FALSE(line->SetPoint2({1, 400}));  // beside the bars

  auto gold = f.Make(6);
  gold->SetPoint1({10, 100});
  gold->SetPoint2({50, 200});
  // The anchors at y 100 and 200 put this level at 123, one pixel from the tested point; 130 lies
  // between 123 and 138 and hits neither.
  EXPECT_EQ(gold->HitTest({300, 124}), kHitBody);  // the 23.6% level at any x
  EXPECT_EQ(gold->HitTest({300, 130}), kHitNone);

  auto ray = f.Make(18);
  ray->SetPoint1({50, 300});
  EXPECT_FALSE(ray->SetPoint2({20, 320}));  // to the left
  ASSERT_TRUE(ray->SetPoint2({150, 310}));
  // The point is 100 pixels to the right and below the start, so y becomes 300 + 100 whatever y
  // was given.
  EXPECT_EQ(ray->GetAnchor2().value, 500 - 400);  // onto the 45-degree line

  auto text = f.Make(14);
  EXPECT_FALSE(text->IsValid());
  text->SetText(std::string(60, 'x'));
  EXPECT_EQ(text->GetText().size(), 50u);
  EXPECT_TRUE(f.Make(1)->IsValid());
  EXPECT_EQ(f.Make(5), nullptr);
}

TEST(PaintTools, CycleAndFibonacciLinesWalkTheBars) {
  Fixture f;
  auto cyc = f.Make(12);
  cyc->SetPoint1({30, 200});  // bar 2
  cyc->SetPoint2({80, 200});  // bar 7: every 5 bars
  std::vector<int> xs;
  for (const auto& line : static_cast<CPaintCyc&>(*cyc).Lines()) xs.push_back(line.x);
  // Five bars are 50 pixels. The next line would be at 430, beyond the plot's width of 400.
  EXPECT_EQ(xs, (std::vector<int>{30, 80, 130, 180, 230, 280, 330, 380}));

  auto fib = f.Make(13);
  fib->SetPoint1({30, 200});
  std::vector<int> labels;
  xs.clear();
  for (const auto& line : static_cast<CPaintCyc&>(*fib).Lines()) {
    xs.push_back(line.x);
    labels.push_back(line.label);
  }
  // These are the Fibonacci offsets times ten, counted from x = 30: offset 33 gives 360.
  EXPECT_EQ(xs, (std::vector<int>{30, 40, 50, 70, 100, 150, 230, 360}));
  EXPECT_EQ(labels, (std::vector<int>{1, 1, 2, 3, 5, 8, 13, 21}));
}

// ---- the drawing file ----

std::vector<uint8_t> Record(int32_t date1, double v1, int32_t date2, double v2, int32_t type, uint8_t period) {
  PaintRecord39 r{date1, v1, date2, v2, type, kKLinePaneKind, period, 0x00FFFF, 0xFFFFFF};
  std::vector<uint8_t> bytes(sizeof(r));
  std::memcpy(bytes.data(), &r, sizeof(r));
  return bytes;
}

TEST(PaintFile, RoundTripsByteForByteAndKeepsToolsBeforeDamage) {
  // The file starts with a four-byte count, lowest byte first. A record of type 14 is followed by
  // its text field; other records follow one another directly.
  std::vector<uint8_t> file = {3, 0, 0, 0};
  auto append = [&](const std::vector<uint8_t>& b) { file.insert(file.end(), b.begin(), b.end()); };
  append(Record(20240102, 10.5, 20240110, 11.25, 4, 1));
  append(Record(20240103, 12, 20240103, 12, 14, 7));
  std::vector<uint8_t> text(kPaintTextField, 0);
  std::memset(text.data(), 'A', 50);  // 50 characters and the NUL
  append(text);
  append(Record(20240104, 9, 20240120, 13, 6, 2));

  std::vector<PaintEntry> entries;
  ASSERT_TRUE(DecodePaintFile(file.data(), file.size(), entries));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].text, std::string(50, 'A'));
  EXPECT_EQ(entries[2].record.period, 2);
  EXPECT_EQ(EncodePaintFile(entries), file);

  struct Damage {
    size_t cut;
    size_t kept;
  };
  // The cuts fall inside the text field, the second record, the first record and the count. A text
  // tool whose field is cut short is not kept, so the first two cuts both leave one tool.
  for (const Damage d : {Damage{4 + 39 + 39 + 20, 1}, Damage{4 + 39 + 20, 1}, Damage{4 + 20, 0}, Damage{2, 0}}) {
    std::vector<PaintEntry> partial;
    EXPECT_FALSE(DecodePaintFile(file.data(), d.cut, partial)) << d.cut;
    EXPECT_EQ(partial.size(), d.kept) << d.cut;
  }
  // A text field without a NUL ends within its field.
  std::vector<uint8_t> unterminated = {1, 0, 0, 0};
  const auto rec = Record(1, 1, 1, 1, 14, 1);
  unterminated.insert(unterminated.end(), rec.begin(), rec.end());
  unterminated.insert(unterminated.end(), kPaintTextField, 'B');
  ASSERT_TRUE(DecodePaintFile(unterminated.data(), unterminated.size(), entries));
  EXPECT_EQ(entries[0].text, std::string(50, 'B'));
  std::vector<uint8_t> negative = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_FALSE(DecodePaintFile(negative.data(), negative.size(), entries));
  // The list still held an entry from the decode before, so a refused count must also empty it.
  EXPECT_TRUE(entries.empty());
}

TEST(PaintFile, TypesAndPaths) {
  struct TypeCase {
    int32_t stored;
    int read;
    bool tool;
  };
  for (const TypeCase c : {TypeCase{1, 1, true}, TypeCase{5, 5, false}, TypeCase{19, 19, true},
                           TypeCase{20, 21, false}, TypeCase{21, 22, false}, TypeCase{0, 0, false},
                           TypeCase{-3, 0, false}, TypeCase{99, 0, false}}) {
    // Stored 20 and 21 are read one higher, and values outside the known range become 0. Type 5 is
    // read as it stands but names no tool.
    EXPECT_EQ(MapStoredPaintType(c.stored), c.read) << c.stored;
    EXPECT_EQ(IsPaintToolType(MapStoredPaintType(c.stored)), c.tool) << c.stored;
  }
  StockKey key{1, 0, {'6', '0', '0', '0', '0', '0'}};
  EXPECT_EQ(PaintFilePath("/p", key), "/p/Data/01/paint/600000.pnt");
  std::memcpy(key.code, "../abc", 6);
  // A code with dots and a slash gives an empty path, which callers take as having no file.
  EXPECT_EQ(PaintFilePath("/p", key), "");
}

}  // namespace
