// Registry keys of the suite that more than one program or tool reads or
// writes, each spelled once. Paths are below the current user's root.
#pragma once

#include <string_view>

namespace platform {

// The firm's tree: the trading programs' settings below it.
inline constexpr char kFirmKey[] = "Software\\Tavrin";
// The install list and the analysis program's own values.
inline constexpr char kHollisKey[] = "Software\\Hollis";
// The analysis program's quote sites, and those of VIP customers.
inline constexpr char kQuoteSiteKey[] = "Software\\Hollis\\HqSvr";
inline constexpr char kVipQuoteSiteKey[] = "Software\\Hollis\\VIPSvr";
// The analysis program's proxies and its information login.
inline constexpr char kQuoteProxyKey[] = "Software\\Hollis\\ProxySvr";
inline constexpr char kInfoLoginKey[] = "Software\\Hollis\\InfoLogin";
// The token library's settings.
inline constexpr char kTokenKey[] = "Software\\Hollis\\Token";
// The trading programs' shared values (login broker, scan schedule), and
// the trading login's settings.
inline constexpr char kTradeKey[] = "Software\\Tavrin\\Hollis\\JySvr";
inline constexpr char kTradeLoginKey[] = "Software\\Tavrin\\Hollis\\JySvr1";
// The trading client's proxy.
inline constexpr char kTradeProxyKey[] = "Software\\Tavrin\\Hollis\\ProxySvr";

// True for a value that the programs read as a password: one kept
// protected for the user (the protected bytes as upper-case hexadecimal
// text), which an installation must store protected too, never in plain
// text. Keys and names are matched without regard to case; a numbered
// name ("Password3") is one of a list.
bool IsPasswordValue(std::string_view key, std::string_view name);

// True for a key of the programs' own settings: the firm's tree or the
// analysis program's, or a key below either (the trees the site setup
// tool's registry text writes). Names are matched without regard to case,
// as the registry matches them.
bool IsProgramSettingsKey(std::string_view key);

}  // namespace platform
