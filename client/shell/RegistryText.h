// How the trading client writes texts into the registry store: without
// their terminating zero, or as a fixed-size value holding the text, its
// zero and filler. A text that does not fit a fixed value is refused, never
// cut: a cut address or account would silently point elsewhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Registry.h"

namespace shell {

// Accounts, server names and addresses are kept in 50-byte values.
inline constexpr size_t kFixedTextSize = 50;
// Branch codes in 100-byte values.
inline constexpr size_t kBrokerCodeSize = 100;

// True when the text and its terminating zero fit a value of that size.
bool FitsFixedValue(std::string_view text, size_t size = kFixedTextSize);

// A 32-bit number; true when it was written.
[[nodiscard]] bool WriteDword(platform::RegKey& key, std::string_view name, int value);
[[nodiscard]] platform::RegResult WriteText(platform::RegKey& key, std::string_view name, std::string_view text);
// kRegInvalidParameter, with nothing written, when the text does not fit.
[[nodiscard]] platform::RegResult WriteFixedText(platform::RegKey& key, std::string_view name, std::string_view text,
                                                 size_t size = kFixedTextSize);
// The text of a value of at most maxBytes; nothing when it is missing,
// longer or not a text.
bool ReadText(const platform::RegKey& key, std::string_view name, std::string& text, size_t maxBytes);
bool ReadDword(const platform::RegKey& key, std::string_view name, uint32_t& value);

}  // namespace shell
