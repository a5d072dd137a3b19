// The texts of the order pages' quote panel and the rules that fill them:
// the static price limits shown before the first quote, and each quote
// record of the quote site (quotesite::QuoteRecord).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "client/quotesite/SecurityTable.h"

namespace orders {

inline constexpr int kBookLevels = 5;

// What the panel reads of the main frame: the security table and the
// site's price limits (null when none).
struct QuoteContext {
  std::span<const shell::SecurityEntry> securities;
  const quotesite::CLimitList* limits = nullptr;
};

struct QuoteTextCells {
  std::array<std::string, kBookLevels> askPrice, askVolume, bidPrice, bidVolume;  // level 1 first
  std::string last, lastCopy, prevClose, open, high, low, totalVolume, totalAmount;
  std::string fullPrice, interest, netValue, limitUp, limitDown;
};

class CQuoteCells {
 public:
  // Rounds half up at the price's decimals.
  static double RoundPrice(double price, int decimals);

  void SetDecimals(int decimals) { decimals_ = decimals; }
  int Decimals() const { return decimals_; }
  // Keeps the first 6 and 8 bytes (the name in the security table's ANSI).
  void SetStockCode(std::string_view code) { code_ = std::string(code.substr(0, 6)); }
  void SetStockName(std::string_view name) { name_ = std::string(name.substr(0, 8)); }
  void SetPreviousClose(double close) { prevClose_ = close; }
  double PreviousClose() const { return prevClose_; }

  // Empties every text and both kind flags; code, name and close stay.
  void Clear();
  // Before the first quote: the previous close and, for plainly limited
  // codes, +/-10 %. False when there is no previous close.
  bool ShowPriceLimits(char currency, const QuoteContext& context);
  // Fills the texts from one quote record; false (nothing changed) for a
  // record shorter than a quotesite::QuoteRecord.
  bool ShowQuote(std::span<const uint8_t> record, const QuoteContext& context);

  // All ten book prices "0.00", or all "0.000".
  bool IsBookEmpty() const;
  // The change of the last price against the previous close and its sign
  // (1 up, -1 down, 0 equal); empty without a last price or a previous
  // close above 0.
  std::string ChangeText(int& sign) const;

  const QuoteTextCells& Cells() const { return cells_; }
  // The prices the limit cells show, in currency units; none while a cell
  // is empty. A gateway that refuses prices beyond the day's limits reads
  // the same rules here.
  std::optional<double> LimitUp() const { return limitUp_; }
  std::optional<double> LimitDown() const { return limitDown_; }
  bool IsBond() const { return bond_; }
  bool IsFund() const { return fund_; }

 private:
  std::string Price(double value) const;
  bool HasFlag(uint8_t bit, const QuoteContext& context) const;
  bool IsStName() const;
  bool IsPtName() const;
  // The site's limits when its list holds the code; false otherwise.
  bool ApplyLimitList(const QuoteContext& context);
  void SetLimits(double upFactor, double downFactor);
  // Shows a limit price in its cell, or empties the cell for none.
  void ShowLimit(std::string& cell, std::optional<double>& shown, std::optional<double> price);

  QuoteTextCells cells_;
  std::string code_;
  std::string name_;
  std::optional<double> limitUp_;
  std::optional<double> limitDown_;
  double prevClose_ = 0;
  int decimals_ = 2;
  char currency_ = '1';
  bool bond_ = false;
  bool fund_ = false;
};

}  // namespace orders
