/*
 * Checks the archive byte format from both sides: ArchiveWriter output is compared with
 * hand-written bytes, and ArchiveReader must take the same bytes back and end with nothing left
 * over. The last test feeds the reader broken bytes and expects a refusal. Multi-byte numbers in
 * the fixtures are little-endian, so 0x12345 appears as 45 23 01 00.
 */
#include "quillon/formula/Archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) { return {values.begin(), values.end()}; }

// Clamping n to the size makes a too short output fail the comparison instead of reading past the
// end.
std::vector<uint8_t> Head(const std::vector<uint8_t>& bytes, size_t n) {
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size()))};
}

// Text lengths at the edges of each length form, written and read back.
TEST(Archive, TextAndCountFormsAtTheirEdges) {
  // A length up to 254 takes one byte. FF announces a 16-bit length, and FF FF FF a 32-bit one.
  // 0xFFFE already needs the 32-bit form, because FF FE FF is the wide-character marker that the
  // malformed-input test expects to be refused. 70000 is 0x11170, hence 70 11 01 00.
  struct Case {
    size_t length;
    std::vector<uint8_t> prefix;
  } const cases[] = {
      {0, Bytes({0})},
      {254, Bytes({254})},
      {255, Bytes({0xFF, 0xFF, 0x00})},
      {0xFFFD, Bytes({0xFF, 0xFD, 0xFF})},
      {0xFFFE, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
      {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ArchiveWriter writer;
    const std::string text(c.length, 'x');
    writer.WriteString(text);
    EXPECT_EQ(Head(writer.Bytes(), c.prefix.size()), c.prefix);
    EXPECT_EQ(writer.Bytes().size(), c.prefix.size() + c.length);
    ArchiveReader reader(writer.Bytes().data(), writer.Bytes().size());
    std::string back;
    ASSERT_TRUE(reader.ReadString(back));
    EXPECT_EQ(back, text);
    EXPECT_EQ(reader.Remaining(), 0u);
  }

  // A count has no one-byte form: 16 bits serve up to 0xFFFE, and FF FF is the escape to 32 bits,
  // so 0xFFFF itself must be written long.
  const struct {
    uint32_t count;
    std::vector<uint8_t> bytes;
  } counts[] = {{0, Bytes({0, 0})},
                {0xFFFE, Bytes({0xFE, 0xFF})},
                {0xFFFF, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0})},
                {0x12345, Bytes({0xFF, 0xFF, 0x45, 0x23, 0x01, 0})}};
  for (const auto& c : counts) {
    ArchiveWriter writer;
    writer.WriteCount(c.count);
    EXPECT_EQ(writer.Bytes(), c.bytes);
    ArchiveReader reader(c.bytes.data(), c.bytes.size());
    uint32_t back = 0;
    ASSERT_TRUE(reader.ReadCount(back));
    EXPECT_EQ(back, c.count);
  }
}

// A class is introduced once; later objects of it refer to its index in
// the running index of classes and objects.
TEST(Archive, ObjectTagsShareOneRunningIndex) {
  ArchiveWriter writer;
  writer.WriteObjectTag("CFormu", 0);  // class 1, object 2
  writer.WriteObjectTag("CParam", 0);  // class 3, object 4
  writer.WriteObjectTag("CParam", 0);  // object 5
  writer.WriteObjectTag("CFormu", 0);  // object 6
  // FF FF introduces a class, followed by its 16-bit schema, 16-bit name length and name. A later
  // object writes 0x8000 plus the class index: 03 80 is class 3 and 01 80 is class 1.
  const std::vector<uint8_t> expected = {0xFF, 0xFF, 0, 0, 6, 0, 'C', 'F', 'o', 'r', 'm', 'u',
                                         0xFF, 0xFF, 0, 0, 6, 0, 'C', 'P', 'a', 'r', 'a', 'm',
                                         0x03, 0x80, 0x01, 0x80};
  EXPECT_EQ(writer.Bytes(), expected);

  ArchiveReader reader(expected.data(), expected.size());
  EXPECT_TRUE(reader.ReadObjectTag("CFormu", 0));
  EXPECT_TRUE(reader.ReadObjectTag("CParam", 0));
  EXPECT_TRUE(reader.ReadObjectTag("CParam", 0));
  EXPECT_TRUE(reader.ReadObjectTag("CFormu", 0));
  EXPECT_EQ(reader.Remaining(), 0u);
}

// Malformed and cut-off input fails, and the reader stays failed.
TEST(Archive, MalformedInputFails) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } texts[] = {
      {"length past the end", Bytes({5, 'a', 'b'})},
      {"cut inside the long length", Bytes({0xFF, 0x10})},
      {"32-bit length past the end", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'})},
      {"wide-character marker", Bytes({0xFF, 0xFE, 0xFF, 1, 'a'})},
      {"empty", Bytes({})},
  };
  for (const auto& c : texts) {
    SCOPED_TRACE(c.what);
    ArchiveReader reader(c.bytes.data(), c.bytes.size());
    std::string text;
    EXPECT_FALSE(reader.ReadString(text));
    EXPECT_FALSE(reader.Ok());
    // After the length 5 in the first fixture two bytes are still there, enough for this read, so
    // it can fail only because the earlier failure sticks.
    uint16_t value;
    EXPECT_FALSE(reader.ReadU16(value));
  }

  // The high bit separates a class reference from an object reference: 0x0002 names object 2,
  // while 0x8002 claims that index 2 is a class although the first tag made it an object. FF 7F
  // announces a 32-bit tag, here 1, again without the high bit and so an object.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } tags[] = {
      {"null object", Bytes({0, 0})},
      {"object read before", Bytes({0xFF, 0xFF, 0, 0, 6, 0, 'C', 'F', 'o', 'r', 'm', 'u', 0x02, 0x00})},
      {"class never introduced", Bytes({0x05, 0x80})},
      {"reference to an object index", Bytes({0xFF, 0xFF, 0, 0, 6, 0, 'C', 'F', 'o', 'r', 'm', 'u', 0x02, 0x80})},
      {"other class", Bytes({0xFF, 0xFF, 0, 0, 6, 0, 'C', 'P', 'a', 'r', 'a', 'm'})},
      {"other schema", Bytes({0xFF, 0xFF, 1, 0, 6, 0, 'C', 'F', 'o', 'r', 'm', 'u'})},
      {"class name past the end", Bytes({0xFF, 0xFF, 0, 0, 60, 0, 'C'})},
      {"big tag of an object", Bytes({0xFF, 0x7F, 1, 0, 0, 0})},
  };
  for (const auto& c : tags) {
    SCOPED_TRACE(c.what);
    ArchiveReader reader(c.bytes.data(), c.bytes.size());
    bool ok = reader.ReadObjectTag("CFormu", 0);
    // The second tag of the two-tag fixtures is the faulty one.
    if (ok) ok = reader.ReadObjectTag("CFormu", 0);
    EXPECT_FALSE(ok);
  }
}

}  // namespace
