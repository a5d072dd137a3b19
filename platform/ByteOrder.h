// Fixed-width numbers in byte buffers. Records, files and packets hold
// little-endian numbers; the token's command fields and the SHA words are
// big-endian. The result does not depend on the host's byte order or on
// the alignment of the pointer.
//
//   LoadLE<uint32_t>(p)          the u32 whose low byte is p[0]
//   StoreLE<uint16_t>(p, v)      p[0] = low byte, p[1] = high byte
//   AppendLE<uint32_t>(out, v)   four bytes on the end of a vector or string
//
// The type is always named at the call, so a promoted int never decides the
// width. Floating-point types travel as the integer of their size.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {
namespace byte_order_detail {

template <size_t N>
struct UnsignedOf;
template <>
struct UnsignedOf<1> { using type = uint8_t; };
template <>
struct UnsignedOf<2> { using type = uint16_t; };
template <>
struct UnsignedOf<4> { using type = uint32_t; };
template <>
struct UnsignedOf<8> { using type = uint64_t; };

template <typename T>
using Bits = typename UnsignedOf<sizeof(T)>::type;

// True on a host of that byte order, outside constant evaluation: there a
// number is copied as it stands, which compilers turn into one load or
// store (the shift loops are not reliably combined).
constexpr bool HostIs(std::endian order) {
  return !std::is_constant_evaluated() && std::endian::native == order;
}

template <typename T>
constexpr void CheckType() {
  static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "numbers only");
}

}  // namespace byte_order_detail

template <typename T>
constexpr T LoadLE(const uint8_t* p) {
  byte_order_detail::CheckType<T>();
  using U = byte_order_detail::Bits<T>;
  U bits = 0;
  if (byte_order_detail::HostIs(std::endian::little)) {
    std::memcpy(&bits, p, sizeof(U));
  } else {
    for (size_t i = sizeof(T); i-- > 0;) bits = static_cast<U>(bits << 8 | p[i]);
  }
  return std::bit_cast<T>(bits);
}

template <typename T>
constexpr T LoadBE(const uint8_t* p) {
  byte_order_detail::CheckType<T>();
  using U = byte_order_detail::Bits<T>;
  U bits = 0;
  if (byte_order_detail::HostIs(std::endian::big)) {
    std::memcpy(&bits, p, sizeof(U));
  } else {
    for (size_t i = 0; i < sizeof(T); ++i) bits = static_cast<U>(bits << 8 | p[i]);
  }
  return std::bit_cast<T>(bits);
}

template <typename T>
constexpr void StoreLE(uint8_t* p, std::type_identity_t<T> value) {
  byte_order_detail::CheckType<T>();
  const auto bits = std::bit_cast<byte_order_detail::Bits<T>>(value);
  if (byte_order_detail::HostIs(std::endian::little)) {
    std::memcpy(p, &bits, sizeof(bits));
    return;
  }
  for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

template <typename T>
constexpr void StoreBE(uint8_t* p, std::type_identity_t<T> value) {
  byte_order_detail::CheckType<T>();
  const auto bits = std::bit_cast<byte_order_detail::Bits<T>>(value);
  if (byte_order_detail::HostIs(std::endian::big)) {
    std::memcpy(p, &bits, sizeof(bits));
    return;
  }
  for (size_t i = 0; i < sizeof(T); ++i) p[sizeof(T) - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
}

template <typename T>
void AppendLE(std::vector<uint8_t>& out, std::type_identity_t<T> value) {
  uint8_t bytes[sizeof(T)];
  StoreLE<T>(bytes, value);
  for (uint8_t byte : bytes) out.push_back(byte);
}

template <typename T>
void AppendLE(std::string& out, std::type_identity_t<T> value) {
  uint8_t bytes[sizeof(T)];
  StoreLE<T>(bytes, value);
  out.append(reinterpret_cast<const char*>(bytes), sizeof(T));
}

}  // namespace platform
