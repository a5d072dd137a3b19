// One-time conversion of the older registry layout of the trading client:
//   Software\Tavrin\Hollis\JySvr  ExchangeID, BrokerCode, LoginBroker
//   Software\Tavrin\Hollis\User   UserCount, UserCurrentSel, Account%d, Type%d
// into JySvr1 and User1. Older versions kept two-digit branch codes and
// numbered account kinds from 1; the conversion widens the code with "00"
// and lowers the kinds.
#pragma once

namespace shell {

// Converts once: the mark FirstConvReg in JySvr1 is written last, after
// the converted values, so a conversion cut short by a failed write is
// tried again at the next start. Old values that cannot be converted (a
// branch code of another length, a missing User key) are left and marked
// done.
void ConvertOldRegistry();

}  // namespace shell
