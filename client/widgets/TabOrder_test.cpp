#include "client/widgets/TabOrder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TabOrder, BoxesTopToBottomThenButtonsThenTheRest) {
  using widgets::TabStop;
  struct Case {
    const char* name;
    std::vector<TabStop> stops;
    std::vector<size_t> order;
  };
  const Case cases[] = {
      {"a button above a box comes after it", {{1, 0, 20, 0}, {0, 40, 60, 0}}, {1, 0}},
      {"a list at the top comes last", {{2, 0, 300, 200}, {1, 100, 120, 0}, {0, 50, 70, 0}}, {2, 1, 0}},
      // The box on the right stands two pixels higher than the one on the
      // left of its row: still the row's second.
      {"one row left to right", {{0, 10, 34, 120}, {0, 12, 34, 0}, {0, 44, 68, 0}}, {1, 0, 2}},
      {"a stop whose middle lies below the row starts the next", {{0, 0, 24, 100}, {0, 20, 44, 0}}, {0, 1}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(widgets::TabOrder(c.stops), c.order) << c.name;
}

}  // namespace
