// The registry work of the setup tool: seeding the current user's registry
// from the built-in text and writing the branch office and sites chosen.
#pragma once

#include "tools/brevane/RegText.h"
#include "tools/tessmar/SiteTable.h"

#include <string_view>
#include "platform/RegistryKeys.h"

namespace tessmar {

inline constexpr std::string_view kTradeQuoteKey = "Software\\Tavrin\\Hollis\\HqSvr";
inline constexpr std::string_view kQuoteKey = platform::kQuoteSiteKey;
inline constexpr std::string_view kTradeLoginKey = platform::kTradeLoginKey;

// BrokerCode is stored in a fixed 100 bytes: the code, its zero, zeros.
inline constexpr size_t kBrokerCodeSize = 100;

// Modes of the command line: the character after its first "-" decides.
enum TessmarMode { kModeDefault = 0, kModeW = 1, kModeM = 2 };
TessmarMode ParseTessmarMode(std::string_view commandLine);

// The registry text built into the program.
std::string_view SiteRegistryText();

// Imports the built-in text into the current user's registry.
[[nodiscard]] int ImportSiteRegistry(const brevane::RegTextMessage& message);

// TrojCheckVersion under the trade login's key: 1 in mode -m, else 0. The
// trading login enables its trojan scan by it.
[[nodiscard]] bool WriteTrojCheckVersion(TessmarMode mode);

// The row's quote site for the provider (0 or 1) as CurrentSel of the
// trading side's quote sites and, when that was written, of the analysis
// program's.
[[nodiscard]] bool WriteQuoteSiteChoice(const SiteTableRow& row, int provider);

// The row's branch name, code and trade site under the trade login's key,
// each written only when the one before it was.
[[nodiscard]] bool WriteBrokerInfo(const SiteTableRow& row);

}  // namespace tessmar
