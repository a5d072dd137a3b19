// The check of the trading password before an order (and wherever the
// client asks for it again): the typed password's digest against the
// digest kept at login, compared in constant time. Wrong entries are
// counted for the whole run, whatever dialog they were typed into, so a
// fresh dialog does not give a guesser five more tries: the fifth wrong
// entry ends the session.
#pragma once

#include <string>
#include <string_view>

namespace widgets {

// Equal length and bytes, in a time that does not depend on where they
// differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

class CTradePasswordGuard {
 public:
  static constexpr int kMaxWrongEntries = 5;
  enum class Outcome { kEmpty, kMatch, kWrong, kExhausted };

  // `digest`: the login's digest of the trading password.
  explicit CTradePasswordGuard(std::string digest) : digest_(std::move(digest)) {}

  // Empty passwords are not counted; after the fifth wrong entry every
  // check is refused.
  Outcome Check(std::string_view password);
  int WrongEntries() const { return wrong_; }
  bool Exhausted() const { return wrong_ >= kMaxWrongEntries; }

 private:
  std::string digest_;
  int wrong_ = 0;
};

}  // namespace widgets
