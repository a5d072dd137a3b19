// Registry keys of the suite that more than one program or tool reads or
// writes, each spelled once. Paths are below the current user's root.
#pragma once

namespace platform {

// The install list and the analysis program's own values.
inline constexpr char kHollisKey[] = "Software\\Hollis";
// The analysis program's quote sites, and those of VIP customers.
inline constexpr char kQuoteSiteKey[] = "Software\\Hollis\\HqSvr";
inline constexpr char kVipQuoteSiteKey[] = "Software\\Hollis\\VIPSvr";
// The trading programs' shared values (login broker, scan schedule), and
// the trading login's settings.
inline constexpr char kTradeKey[] = "Software\\Tavrin\\Hollis\\JySvr";
inline constexpr char kTradeLoginKey[] = "Software\\Tavrin\\Hollis\\JySvr1";

}  // namespace platform
