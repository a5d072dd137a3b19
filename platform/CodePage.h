// Conversion between UTF-8 (text in memory) and the ANSI code page GB2312
// (text in files and on the wire). GB2312 is read and written as GB18030,
// which contains it byte for byte and can also hold every other character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// ANSI bytes to UTF-8. A byte that does not start a valid character becomes
// U+FFFD and conversion goes on with the next byte. Thread-safe.
std::string AnsiToUtf8(std::string_view ansi);

// UTF-8 to ANSI bytes. A byte that does not start a valid UTF-8 sequence
// becomes '?' and conversion goes on with the next byte. Thread-safe.
std::string Utf8ToAnsi(std::string_view utf8);

// Length in bytes (1, 2 or 4) of the ANSI character that starts at
// text[pos], pos < text.size(). A byte that starts no valid character, or
// a character cut off by the end of the text, counts as 1.
size_t AnsiCharLength(std::string_view text, size_t pos);

// Position of the first single-byte character c at or after from, skipping
// double-byte characters whose second byte happens to equal c; npos when
// there is none.
size_t FindAnsiChar(std::string_view text, char c, size_t from = 0);

// The longest prefix of text of at most maxBytes bytes that does not cut a
// character in two.
std::string_view AnsiPrefix(std::string_view text, size_t maxBytes);

}  // namespace platform
