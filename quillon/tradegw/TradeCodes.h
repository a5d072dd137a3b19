// The trading client's codes of a stock: its market character and its
// share-class (currency) character, from the analysis program's market
// (0 Shanghai, 1 Shenzhen) and class code. Class 2 is a B share; class 0
// and classes from 10 (indices and the like) have no trading code.
//
//                     class 2   class 0 or >= 10   classes 1, 3-9
//   market, Shanghai    '3'         '0'               '1'
//   market, Shenzhen    '4'         '0'               '2'
//   class,  Shanghai    '2'         '0'               '1'
//   class,  Shenzhen    '3'         '0'               '1'
// Any other market gives '0' for both.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tradegw {

char GetTradeMarketCode(int market, int classCode);
char GetTradeShareClass(int market, int classCode);

// "沪A %s" and its kin for market characters '1' to '4'; nullopt for any
// other character.
std::optional<std::string> AccountLabel(char marketCode, std::string_view account);

// The analysis program's market of a trading market character: '1' and
// '3' Shanghai (0), '2' and '4' Shenzhen (1), anything else 255.
int MarketOfTradeCode(char marketCode);

}  // namespace tradegw
