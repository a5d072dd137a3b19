/*
 * Compares a typed password's digest with the login's and counts the failures.
 */
#include "client/widgets/TradePasswordGuard.h"

#include "client/shell/PasswordDigest.h"
#include "client/widgets/PasswordCells.h"

namespace widgets {

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // Collects the differences of all bytes instead of stopping at the first: 'D' ^ 'E' leaves 1.
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

CTradePasswordGuard::Outcome CTradePasswordGuard::Check(std::string_view password) {
  if (Exhausted()) return Outcome::kExhausted;
  if (password.empty()) return Outcome::kEmpty;
  std::string digest = shell::HashPassword(password);
  // An empty stored digest matches no password.
  const bool match = !digest_.empty() && ConstantTimeEquals(digest, digest_);
  WipeString(digest);
  if (match) return Outcome::kMatch;
  ++wrong_;
  // The fifth wrong entry itself already returns kExhausted, not kWrong.
  return Exhausted() ? Outcome::kExhausted : Outcome::kWrong;
}

}  // namespace widgets
