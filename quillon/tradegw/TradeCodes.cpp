/*
 * Sorts a class code into one of three kinds and picks the client's character from that kind and
 * the market; a market other than 0 or 1 is turned away first.
 */
#include "quillon/tradegw/TradeCodes.h"

namespace tradegw {
namespace {

enum class ClassKind { BShare, NoCode, AShare };

ClassKind KindOf(int classCode) {
  if (classCode == 2) return ClassKind::BShare;
  // Negative codes have no trading code either, so exactly 1 and 3 to 9 remain for AShare.
  if (classCode == 0 || classCode >= 10 || classCode < 0) return ClassKind::NoCode;
  return ClassKind::AShare;
}

}  // namespace

char GetTradeMarketCode(int market, int classCode) {
  if (market != 0 && market != 1) return '0';
  switch (KindOf(classCode)) {
    case ClassKind::BShare: return market == 0 ? '3' : '4';
    case ClassKind::AShare: return market == 0 ? '1' : '2';
    case ClassKind::NoCode: break;
  }
  return '0';
}

char GetTradeShareClass(int market, int classCode) {
  if (market != 0 && market != 1) return '0';
  switch (KindOf(classCode)) {
    case ClassKind::BShare: return market == 0 ? '2' : '3';
    case ClassKind::AShare: return '1';
    case ClassKind::NoCode: break;
  }
  return '0';
}

std::optional<std::string> AccountLabel(char marketCode, std::string_view account) {
  const char* prefix = nullptr;
  switch (marketCode) {
    case '1': prefix = "沪A "; break;
    case '3': prefix = "沪B "; break;
    case '2': prefix = "深A "; break;
    case '4': prefix = "深B "; break;
    default: return std::nullopt;
  }
  // The prefix brings its own space: '1' with "A123" gives "沪A A123".
  return std::string(prefix) + std::string(account);
}

// Undoes only the market part of GetTradeMarketCode: '1' and '3' both give 0, and its '0' gives
// 255.
int MarketOfTradeCode(char marketCode) {
  if (marketCode == '1' || marketCode == '3') return 0;
  if (marketCode == '2' || marketCode == '4') return 1;
  return 255;
}

}  // namespace tradegw
