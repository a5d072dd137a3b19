#include "tools/tessmar/SiteTable.h"

namespace tessmar {

namespace {

// Quote sites 0 and 1 of the built-in text serve the first provider, 2 and
// 3 the second.
constexpr SiteTableRow kRows[] = {
    {"总部营业部", "0001", {0, 2}, 0},
    {"上海演示营业部", "0101", {0, 3}, 0},
    {"深圳演示营业部", "0201", {1, 2}, 0},
    {"北京演示营业部", "0301", {1, 3}, 0},
};

}  // namespace

std::span<const SiteTableRow> SiteTable() { return kRows; }

}  // namespace tessmar
