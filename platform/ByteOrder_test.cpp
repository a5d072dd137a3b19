/*
 * Checks the load, store and append templates against byte lists written out by hand. One helper
 * takes a value with its little-endian bytes and derives the big-endian ones from them, so each
 * case covers both orders. A second test covers the choice of width and use in constant
 * expressions.
 */
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace platform {
namespace {

// Each case stores a value in both byte orders, loads it back and appends it,
// from an odd offset so that no alignment is assumed.
template <typename T>
void ExpectBothOrders(T value, std::vector<uint8_t> little) {
  // The plus promotes uint8_t to int, so that the trace shows a number and not a character.
  SCOPED_TRACE(::testing::Message() << "value " << +value);
  uint8_t buffer[1 + sizeof(T)] = {};
  StoreLE<T>(buffer + 1, value);
  EXPECT_EQ(std::vector<uint8_t>(buffer + 1, buffer + 1 + sizeof(T)), little);
  EXPECT_EQ(LoadLE<T>(buffer + 1), value);

  StoreBE<T>(buffer + 1, value);
  // Taken before the marker byte is put in front of little further down.
  const std::vector<uint8_t> big(little.rbegin(), little.rend());
  EXPECT_EQ(std::vector<uint8_t>(buffer + 1, buffer + 1 + sizeof(T)), big);
  EXPECT_EQ(LoadBE<T>(buffer + 1), value);

  // The 0xEE already in the vector shows that AppendLE adds at the end and keeps what is there.
  std::vector<uint8_t> bytes{0xEE};
  AppendLE<T>(bytes, value);
  little.insert(little.begin(), 0xEE);
  EXPECT_EQ(bytes, little);
  std::string text = "x";
  AppendLE<T>(text, value);
  EXPECT_EQ(text, "x" + std::string(little.begin() + 1, little.end()));
}

TEST(ByteOrderTest, StoresLoadsAndAppendsEachWidth) {
  ExpectBothOrders<uint8_t>(0xA5, {0xA5});
  ExpectBothOrders<uint16_t>(0x1234, {0x34, 0x12});
  ExpectBothOrders<uint16_t>(0xFFFE, {0xFE, 0xFF});
  ExpectBothOrders<int16_t>(-2, {0xFE, 0xFF});
  ExpectBothOrders<int16_t>(-32768, {0x00, 0x80});
  ExpectBothOrders<uint32_t>(0xA1B2C3D4, {0xD4, 0xC3, 0xB2, 0xA1});
  // 20091218 is 0x01329152, so the low byte 0x52 comes first.
  ExpectBothOrders<int32_t>(20091218, {0x52, 0x91, 0x32, 0x01});
  ExpectBothOrders<int32_t>(-12, {0xF4, 0xFF, 0xFF, 0xFF});
  ExpectBothOrders<uint64_t>(0x0102030405060708, {8, 7, 6, 5, 4, 3, 2, 1});
  ExpectBothOrders<int64_t>(-1, std::vector<uint8_t>(8, 0xFF));
  ExpectBothOrders<float>(1.0f, {0x00, 0x00, 0x80, 0x3F});
  ExpectBothOrders<float>(-3123.456f, {0x4C, 0x37, 0x43, 0xC5});
  ExpectBothOrders<double>(0.5, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F});
}

TEST(ByteOrderTest, TheWidthIsTheNamedTypeNotThePromotedOne) {
  const uint16_t low = 0x00FF;
  std::vector<uint8_t> bytes;
  AppendLE<uint16_t>(bytes, low << 8);  // an int of 0xFF00, kept to 16 bits
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0xFF}));
  // Constant evaluation takes the shift loop on any host: from the last byte down, bits grows as
  // 4, 0x0403, 0x040302, 0x04030201.
  static_assert(LoadLE<uint32_t>(std::array<uint8_t, 4>{1, 2, 3, 4}.data()) == 0x04030201);
}

}  // namespace
}  // namespace platform
