/*
 * Runs message windows against a real event loop to check handles, sent and posted messages, and
 * timers. Recorder keeps what its window receives; a test acts, then either looks at the records
 * at once or lets platform::WaitUntil run the loop until they show the expected state. A sent
 * message is recorded without the loop, while posted messages and ticks need it.
 */
#include "platform/qt/MessageWindow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "platform/qt/EventLoop.h"

namespace {

// The vectors need no lock: handlers run on the thread that runs the loop, even for messages a
// worker posted.
struct Recorder : platform::MessageWindow {
  std::vector<uint32_t> messages;
  std::vector<uint32_t> ticks;
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam,
                               platform::LPARAM lParam) override {
    messages.push_back(message);
    // The sum shows that both parameters arrived and that the result came back: 2 and 3 give 5.
    return static_cast<platform::LRESULT>(wParam + lParam);
  }
  void OnTimer(uint32_t id) override { ticks.push_back(id); }
};

TEST(MessageWindow, HandlesArePositiveDistinctAndCarryTheProcess) {
  std::vector<std::unique_ptr<Recorder>> windows;
  std::set<platform::HWND> handles;
  // The windows stay alive in the vector, because handles are unique only among live windows.
  for (int i = 0; i < 50; ++i) {
    windows.push_back(std::make_unique<Recorder>());
    const platform::HWND handle = windows.back()->GetHandle();
    EXPECT_GT(handle, 0);
    handles.insert(handle);
    EXPECT_EQ(platform::MessageWindow::FromHandle(handle), windows.back().get());
  }
  EXPECT_EQ(handles.size(), 50u);
  // The process id sits above a counter, so windows of two processes differ.
  bool pidOnTop = false;
  // The split between process id and counter depends on the machine, so each possible shift is
  // tried. A pid_max of 32768 takes 15 bits and leaves 16 for the counter; 4194304 takes 22 and
  // leaves 9, the smallest shift here.
  for (int bits = 9; bits <= 22 && !pidOnTop; ++bits) {
    pidOnTop = std::all_of(handles.begin(), handles.end(),
                           [&](platform::HWND h) { return (h >> bits) == getpid(); });
  }
  EXPECT_TRUE(pidOnTop);
  // The handle is copied first, since erasing the window runs the destructor that unregisters it.
  const platform::HWND gone = windows.front()->GetHandle();
  windows.erase(windows.begin());
  EXPECT_EQ(platform::MessageWindow::FromHandle(gone), nullptr);
}

TEST(MessageWindow, SendIsSynchronousAndPostWaitsForTheLoop) {
  Recorder window;
  EXPECT_EQ(platform::SendMessage(window.GetHandle(), WM_USER + 1, 2, 3), 5);
  ASSERT_EQ(window.messages.size(), 1u);

  EXPECT_TRUE(platform::PostMessage(window.GetHandle(), WM_USER + 2, 0, 0));
  EXPECT_EQ(window.messages.size(), 1u);
  // Posting from a worker thread reaches the window on this thread.
  std::thread worker([&] { platform::PostMessage(window.GetHandle(), WM_USER + 3, 0, 0); });
  // Joining before the loop runs puts the worker's message in the queue behind WM_USER + 2, which
  // fixes the order checked below.
  worker.join();
  EXPECT_TRUE(platform::WaitUntil([&] { return window.messages.size() == 3; }, 2000));
  EXPECT_EQ(window.messages[1], WM_USER + 2);
  EXPECT_EQ(window.messages[2], WM_USER + 3);
}

// A worker that keeps posting while the loop delivers: every message
// arrives once, in order, with the values the worker wrote before posting
// it (what a ThreadSanitizer build checks).
TEST(MessageWindow, PostsOfARunningWorkerArriveInOrder) {
  constexpr int kPosts = 200;
  std::vector<platform::WPARAM> written(kPosts);
  std::vector<platform::WPARAM> seen;
  // A local struct cannot use the test's variables, hence the pointers. `written` has its full
  // size before the worker starts, so it never reallocates while both threads use it.
  struct Reader : Recorder {
    std::vector<platform::WPARAM>* written;
    std::vector<platform::WPARAM>* seen;
    platform::LRESULT WindowProc(uint32_t, platform::WPARAM wParam, platform::LPARAM) override {
      seen->push_back((*written)[wParam]);
      return 0;
    }
  } reader;
  reader.written = &written;
  reader.seen = &seen;
  std::thread worker([&] {
    for (int i = 0; i < kPosts; ++i) {
      // The slot is filled before its index is posted. Values start at 1, so a slot read too early
      // would show 0 and fail the comparison.
      written[static_cast<size_t>(i)] = static_cast<platform::WPARAM>(i + 1);
      platform::PostMessage(reader.GetHandle(), WM_USER, static_cast<platform::WPARAM>(i), 0);
    }
  });
  const bool all = platform::WaitUntil([&] { return seen.size() == kPosts; }, 10000);
  // The join comes before the assertion: a failed ASSERT returns from the test, and destroying a
  // thread that is still joinable ends the program.
  worker.join();
  ASSERT_TRUE(all);
  for (int i = 0; i < kPosts; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], static_cast<platform::WPARAM>(i + 1));
}

TEST(MessageWindow, MessagesToMissingWindowsAreDropped) {
  auto window = std::make_unique<Recorder>();
  const platform::HWND handle = window->GetHandle();
  EXPECT_TRUE(platform::PostMessage(handle, WM_USER, 0, 0));
  window.reset();  // closed before delivery
  Recorder other;
  // This message is queued behind the one for the closed window, so its arrival proves that the
  // earlier one was already taken out and dropped.
  platform::PostMessage(other.GetHandle(), WM_USER, 0, 0);
  EXPECT_TRUE(platform::WaitUntil([&] { return !other.messages.empty(); }, 2000));
  // A live Recorder would answer 1 + 1 = 2, so 0 means that no window was reached.
  EXPECT_EQ(platform::SendMessage(handle, WM_USER, 1, 1), 0);
  EXPECT_FALSE(platform::PostMessage(handle, WM_USER, 0, 0));
}

TEST(MessageWindow, TimersTickByIdUntilKilled) {
  Recorder window;
  ASSERT_TRUE(window.SetTimer(7, 1));
  ASSERT_TRUE(window.SetTimer(9, 1));
  EXPECT_TRUE(platform::WaitUntil(
      [&] {
        return std::count(window.ticks.begin(), window.ticks.end(), 7u) >= 2 &&
               std::count(window.ticks.begin(), window.ticks.end(), 9u) >= 2;
      },
      2000));
  EXPECT_TRUE(window.KillTimer(7));
  EXPECT_FALSE(window.KillTimer(7));
  // Ticks recorded before the kill are cleared, so a 7 found later could only come from the
  // stopped timer. Three more ticks of timer 9 give it time to show.
  window.ticks.clear();
  EXPECT_TRUE(platform::WaitUntil([&] { return window.ticks.size() >= 3; }, 2000));
  EXPECT_EQ(std::count(window.ticks.begin(), window.ticks.end(), 7u), 0);
}

}  // namespace

TEST(EventLoop, WaitUntilGivesUpAtItsTimeOut) {
  int polls = 0;
  // The count never goes below 0, so only the time-out can end the wait; more than one poll shows
  // that the condition is tested repeatedly.
  EXPECT_FALSE(platform::WaitUntil([&] { return ++polls < 0; }, 30));
  EXPECT_GT(polls, 1);
}
