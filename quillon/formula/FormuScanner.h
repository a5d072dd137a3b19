// Reads the lexical units of a formula text: numbers, names and the
// punctuation and operators of the operator table.
#pragma once

#include <cstdint>
#include <string_view>

// The text is UTF-8. Only ASCII letters, digits, blanks and the operator
// characters form units; any other byte (a Chinese character, say) is
// left for the caller to report. Positions are byte offsets from the start
// of the text.
class FormuScanner {
 public:
  enum class StatementMark { kNone, kIntermediate, kFinal };

  explicit FormuScanner(std::string_view text = {}) : text_(text) {}

  int32_t Position() const { return static_cast<int32_t>(pos_); }
  void MoveTo(int32_t position) { pos_ = static_cast<size_t>(position); }
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Current() const { return At(pos_); }
  bool AtDigit() const { return IsDigit(Current()); }
  bool AtLetter() const { return IsLetter(Current()); }
  void Advance() { ++pos_; }

  // Skips blanks, tabs, carriage returns and line feeds.
  void SkipBlanks();

  // At a digit: the number's value as a "%f" conversion reads it from here
  // (a 32-bit real), except that whole numbers are kept exact; a number
  // too large for a 64-bit real reads as infinity.
  // The scanner then moves past a leading "0x" or "0X", past the next
  // character and the digits after it, and past each "." with its digits;
  // whatever else follows (an exponent, hexadecimal letters) is left.
  double ReadNumber();

  // At a letter: the name of letters and digits that starts here.
  std::string_view ReadName();

  // Looks past blanks for the ":=" of an intermediate statement or the lone
  // "=" of a final one, without moving; `markPosition` gets the place of
  // the ":" or "=".
  StatementMark PeekStatementMark(int32_t* markPosition) const;

  // The row of the punctuation or operator at the scanner (rows 0-15 of the
  // operator table), moving past it; -1, not moving, when none matches.
  int ReadOperator();

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

 private:
  char At(size_t position) const { return position < text_.size() ? text_[position] : '\0'; }

  std::string_view text_;
  size_t pos_ = 0;
};
