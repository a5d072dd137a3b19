#include "quillon/market/records/QuoteFrameReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillon/market/records/QuoteProtocol.h"

namespace {

std::string Frame(const std::string& body) {
  const std::vector<uint8_t> frame = FrameQuoteBody(body.data(), body.size());
  return std::string(frame.begin(), frame.end());
}

std::string Header(const char* digits) { return std::string("\xfd\xfd\xfd\xfd", 4) + digits + '\0'; }

// What a reader made of a stream: each body, "(empty)" for an empty frame,
// "(bad)" when the stream was lost.
using Events = std::vector<std::string>;

// Feeds the stream in pieces cut at `cuts`, as a peer keeps its bytes: all
// in one buffer.
Events ReadInPieces(const std::string& stream, const std::vector<size_t>& cuts, QuoteFrameRules rules) {
  QuoteFrameReader reader(rules);
  std::vector<uint8_t> held;
  Events events;
  size_t from = 0;
  std::vector<size_t> ends = cuts;
  ends.push_back(stream.size());
  for (const size_t end : ends) {
    held.insert(held.end(), stream.begin() + static_cast<ptrdiff_t>(from), stream.begin() + static_cast<ptrdiff_t>(end));
    from = end;
    const bool more = ReadQuoteFrames(reader, held, [&](const QuoteFrameStep& step, const uint8_t* at) {
      if (step.kind == QuoteFrameStep::kBody) events.emplace_back(reinterpret_cast<const char*>(at), step.length);
      if (step.kind == QuoteFrameStep::kHeader && step.length == 0) events.emplace_back("(empty)");
      if (step.kind == QuoteFrameStep::kBadLength) events.emplace_back("(bad)");
      return true;
    });
    if (!more) break;
  }
  return events;
}

constexpr QuoteFrameRules kResync{64, true};
constexpr QuoteFrameRules kWhole{64, false};

TEST(QuoteFrameReader, ReadsTheSameBodiesWhereverTheStreamIsCut) {
  const std::string inner = Frame("in");
  const struct {
    const char* name;
    std::string stream;
    QuoteFrameRules rules;
    Events events;
  } cases[] = {
      {"whole frame", Frame("body"), kResync, {"body"}},
      {"several frames", Frame("a") + Frame("bc") + Frame("def"), kResync, {"a", "bc", "def"}},
      {"empty frames carry no body", Frame("") + Frame("x") + Frame(""), kResync, {"(empty)", "x", "(empty)"}},
      {"garbage before a magic", "junk\xfd\xfdx" + Frame("x"), kResync, {"x"}},
      {"bad magic", std::string("\xfd\xfd\xfd\x00", 4) + "00000001" + '\0' + "y" + Frame("z"), kResync, {"z"}},
      {"bad length digits", Header("0000001g") + "x" + Frame("lost"), kResync, {"(bad)"}},
      {"length of 2 GiB", Header("80000000") + Frame("lost"), kWhole, {"(bad)"}},
      {"over-long length skipped to the next magic", Header("00000040") + std::string(100, 'z') + Frame("after"),
       kResync, {"after"}},
      {"over-long length without resynchronisation", Header("00000040") + std::string(100, 'z') + Frame("after"),
       kWhole, {}},
      {"a body one short of the limit", Frame(std::string(63, 'm')), kWhole, {std::string(63, 'm')}},
      {"magic inside a body, resynchronising", Frame("ab" + inner) + Frame("next"), kResync, {"in", "next"}},
      {"magic inside a body, read whole", Frame("ab" + inner) + Frame("next"), kWhole, {"ab" + inner, "next"}},
      {"lost bytes", Header("00000030") + "only twenty bytes..." + Frame("whole"), kResync, {"whole"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadInPieces(c.stream, {}, c.rules), c.events);
    for (size_t cut = 1; cut < c.stream.size(); ++cut) {
      ASSERT_EQ(ReadInPieces(c.stream, {cut}, c.rules), c.events) << "cut at " << cut;
    }
    std::vector<size_t> everyByte;
    for (size_t cut = 1; cut < c.stream.size(); ++cut) everyByte.push_back(cut);
    EXPECT_EQ(ReadInPieces(c.stream, everyByte, c.rules), c.events);
  }
}

// A short body is awaited with its length; only the bytes not yet searched
// need be shown again, and the bytes before a magic are skipped from the
// front of all that is held.
TEST(QuoteFrameReader, ShortBodiesNeedOnlyTheirUnsearchedBytes) {
  QuoteFrameReader reader(kResync);
  const std::string header = Header("00000020");
  const auto* bytes = reinterpret_cast<const uint8_t*>(header.data());
  QuoteFrameStep step = reader.Next(bytes, header.size());
  ASSERT_EQ(step.kind, QuoteFrameStep::kHeader);
  EXPECT_EQ(step.length, 0x20u);

  const std::string body = "0123456789" + Frame("x");
  const auto* held = reinterpret_cast<const uint8_t*>(body.data());
  step = reader.Next(held, 10);
  EXPECT_EQ(step.kind, QuoteFrameStep::kNeedMore);
  EXPECT_EQ(step.used, 0u);
  EXPECT_EQ(step.length, 0x20u);
  EXPECT_EQ(reader.Seen(10), 6u);
  EXPECT_EQ(reader.Seen(0x20), 0u);  // a whole body is read from its start

  step = reader.Next(held + 6, body.size() - 6, 6);
  EXPECT_EQ(step.kind, QuoteFrameStep::kSkip);
  EXPECT_EQ(step.used, 10u);
  EXPECT_EQ(reader.Seen(100), 0u);

  QuoteFrameReader whole(kWhole);
  whole.Next(bytes, header.size());
  whole.Next(held, 10);
  EXPECT_EQ(whole.Seen(10), 10u);
}

// Past the limit nothing is held: the tail of 4 bytes where a magic may
// begin with resynchronisation, nothing without.
TEST(QuoteFrameReader, OverLongBodiesAreNeverHeld) {
  const std::string header = Header("00000040");
  const std::string junk(50, 'z');
  for (const QuoteFrameRules& rules : {kResync, kWhole}) {
    QuoteFrameReader reader(rules);
    reader.Next(reinterpret_cast<const uint8_t*>(header.data()), header.size());
    const QuoteFrameStep step = reader.Next(reinterpret_cast<const uint8_t*>(junk.data()), junk.size());
    EXPECT_EQ(step.kind, QuoteFrameStep::kNeedMore);
    EXPECT_EQ(step.used, rules.resync ? 46u : 50u);
    EXPECT_EQ(step.length, 0x40u);
  }
}

}  // namespace
