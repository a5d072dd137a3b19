/*
 * Joins a plan's page from its pieces, reads and builds page names, keeps pages by name and forms
 * the report address. Sizes, counts and the server text are checked before use, and a failed check
 * gives nullopt, not a partial result. The cache is a list searched from the front; Store calls
 * Find first so that names stay unique.
 */
#include "common/trade/PlanPages.h"

#include <cstring>

#include "common/trade/FundRows.h"

namespace trade {

std::string PlanPageName(std::string_view planCode, int page) {
  return std::string(planCode) + "_" + std::to_string(page) + ".htm";
}

std::optional<std::string> PlanPageNameOf(const TradeAnswer& answer) {
  if (!answer.IsValid()) return std::nullopt;
  // The answer is at least 144 bytes, so the whole name field lies within it.
  const std::span<const uint8_t> bytes = answer.Bytes().subspan(kPlanPageNameOffset, kPlanPageNameSize);
  const auto* text = reinterpret_cast<const char*>(bytes.data());
  const size_t length = strnlen(text, bytes.size());
  // strnlen gives the whole field size when it meets no NUL, so that length means an unterminated
  // name.
  if (length == 0 || length >= kPlanPageNameSize) return std::nullopt;
  return std::string(text, length);
}

std::optional<std::string> AssemblePlanPage(std::span<const uint8_t> pieceRows) {
  const std::optional<PlanPagePiece> first = RowAt<PlanPagePiece>(pieceRows, 0);
  // The size comes from the data, so it is bounded before the string is allocated.
  if (!first || first->total < 0 || first->total > kPlanPageMaxSize) return std::nullopt;
  std::string page(static_cast<size_t>(first->total), '\0');
  size_t filled = 0;
  for (size_t i = 0; const std::optional<PlanPagePiece> piece = RowAt<PlanPagePiece>(pieceRows, i); ++i) {
    if (piece->bytes < 0 || static_cast<size_t>(piece->bytes) > kPlanPieceBytes) return std::nullopt;
    const auto count = static_cast<size_t>(piece->bytes);
    // filled never passes page.size(), so the subtraction cannot wrap: with size 4 and 3 filled, a
    // count of 2 exceeds the 1 left.
    if (count > page.size() - filled) return std::nullopt;
    std::memcpy(page.data() + filled, piece->data, count);
    filled += count;
  }
  return page;
}

std::optional<std::string> PlanReportAddress(std::string_view server, std::string_view planCell) {
  if (!server.starts_with("http://") && !server.starts_with("https://")) return std::nullopt;
  const size_t hostStart = server.find("://") + 3;
  // A '?' or '#' would turn the path appended below into query or fragment text.
  if (server.size() == hostStart || server.find_first_of("?#", hostStart) != std::string_view::npos) {
    return std::nullopt;
  }
  while (server.ends_with('/')) server.remove_suffix(1);
  std::string identifier;
  if (planCell.size() >= 3) {
    constexpr char kHex[] = "0123456789ABCDEF";
    // Unsigned, so that a byte of 0x80 or more still gives kHex indexes from 0 to 15.
    const auto byte = static_cast<uint8_t>(planCell[planCell.size() - 3]);
    const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    identifier = plain ? std::string(1, static_cast<char>(byte)) : std::string{'%', kHex[byte >> 4], kHex[byte & 15]};
  }
  return std::string(server) + "/lumina/prod/ProdReport.jsp?nav=prod&subnav=assetManage&luminaProd=" + identifier +
         "&whichCat=zlxz";
}

const std::string* PlanPageCache::Find(std::string_view name) const {
  for (const Entry& entry : entries_) {
    // Points into entries_, so a later Store that adds a page may leave it dangling.
    if (entry.name == name) return &entry.page;
  }
  return nullptr;
}

void PlanPageCache::Store(std::string name, std::string page) {
  if (Find(name) != nullptr) return;
  entries_.push_back({std::move(name), std::move(page)});
}

}  // namespace trade
