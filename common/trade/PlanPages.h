// The pages of a managed plan (its risk disclosure and its contract) as
// the gateway delivers them in pieces (answer 0x19, PlanPagePiece rows),
// and the cache that keeps each assembled page for the session. The first
// piece gives the page's size; every piece gives its own byte count.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/TradeRequest.h"

namespace trade {

// Page 2 is the risk disclosure, page 1 the contract.
inline constexpr int kPlanDisclosurePage = 2;
inline constexpr int kPlanContractPage = 1;
// The largest page the dialog takes.
inline constexpr int32_t kPlanPageMaxSize = 16 * 1024 * 1024;

// "<plan code>_<page>.htm".
std::string PlanPageName(std::string_view planCode, int page);

// The page name an answer carries at 45: nullopt when it is empty, has no
// NUL in the answer or is longer than the cache's 31 bytes.
std::optional<std::string> PlanPageNameOf(const TradeAnswer& answer);

// The page from its pieces (whole 1036-byte rows, in order): the first
// piece's size, filled piece after piece. Refused when there is no piece,
// the size is negative or above kPlanPageMaxSize, a piece's count is
// negative or above the 1028 bytes it holds, or the pieces add up to more
// than the size.
std::optional<std::string> AssemblePlanPage(std::span<const uint8_t> pieceRows);

// The firm's report page of a plan, opened from the signed-contract list:
// the server from the settings (http or https only; nullopt otherwise),
// the report path, and the plan identifier taken from the list's
// "code－name" cell (its third byte from the end), percent-encoded so that
// no cell text can change the address.
std::optional<std::string> PlanReportAddress(std::string_view server, std::string_view planCell);

class PlanPageCache {
 public:
  // The page of that name, null when none is held.
  const std::string* Find(std::string_view name) const;
  // Keeps the page; a name already held keeps its first page.
  void Store(std::string name, std::string page);

 private:
  struct Entry {
    std::string name;
    std::string page;
  };
  std::vector<Entry> entries_;
};

}  // namespace trade
