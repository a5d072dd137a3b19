/*
 * Tests how folders map to event names, then the events themselves, with two handles in one
 * process playing the part of two processes. An event's name outlives its handles, so the tests
 * that create events remove the names when they finish.
 */
#include "platform/NamedEvent.h"

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

namespace platform {
namespace {

// The process id keeps test runs that overlap from sharing one semaphore.
std::string UniqueName(const char* tag) {
  return std::string("test_") + tag + "_" + std::to_string(getpid());
}

TEST(FolderEventName, SeparatorsBecomeUnderscoresAndLettersUpperCase) {
  EXPECT_EQ(FolderEventName("C:\\Prog Files\\App"), "C:_PROG FILES_APP");
  EXPECT_EQ(FolderEventName("/opt/Prog Files/app"), "_OPT_PROG FILES_APP");
  EXPECT_EQ(FolderEventName("/tmp/行情"), "_TMP_行情");
}

TEST(NamedEvent, SetIsSeenByEveryHolderAndStaysSetUntilReset) {
  const std::string name = UniqueName("set");
  auto first = NamedEvent::OpenOrCreate(name);
  auto second = NamedEvent::OpenOrCreate(name);
  ASSERT_TRUE(first && second);
  // A zero time-out polls: the deadline is the current time, so an unset event gives false at
  // once.
  EXPECT_FALSE(second->Wait(0));

  // The wait succeeds whether Set comes before or after the thread blocks, so no further
  // synchronisation is needed; the ten seconds only bound a failing run.
  std::thread waiter([&] { EXPECT_TRUE(second->Wait(10000)); });
  ASSERT_TRUE(first->Set());
  waiter.join();
  EXPECT_TRUE(second->Wait(0));  // manual reset: waking did not clear it
  EXPECT_TRUE(first->Wait(0));
  EXPECT_TRUE(first->Set());     // setting twice keeps one state
  ASSERT_TRUE(first->Reset());
  EXPECT_FALSE(second->IsSet());
  NamedEvent::Remove(name);
}

TEST(NamedEvent, RemovedNameGivesLaterOpenersAFreshEvent) {
  const std::string name = UniqueName("remove");
  auto setter = NamedEvent::OpenOrCreate(name);
  ASSERT_TRUE(setter && setter->Set());
  ASSERT_TRUE(NamedEvent::Remove(name));
  // Remove unlinks the name only; this handle still refers to the old semaphore, whose count is 1.
  EXPECT_TRUE(setter->IsSet());
  auto later = NamedEvent::OpenOrCreate(name);
  ASSERT_TRUE(later);
  EXPECT_FALSE(later->IsSet());
  NamedEvent::Remove(name);
}

TEST(NamedEvent, OverlongNamesStayDistinct) {
  // With the prefix both names exceed 240 bytes and are cut to the same first 223, so only the
  // hash of the whole name tells them apart.
  const std::string base(400, 'A');
  auto one = NamedEvent::OpenOrCreate(base + "1");
  auto two = NamedEvent::OpenOrCreate(base + "2");
  ASSERT_TRUE(one && two);
  ASSERT_TRUE(one->Set());
  EXPECT_FALSE(two->IsSet());
  NamedEvent::Remove(base + "1");
  NamedEvent::Remove(base + "2");
}

}  // namespace
}  // namespace platform
