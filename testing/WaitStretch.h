// How many times longer a test may wait for work that takes real time:
// code built with ThreadSanitizer runs several times slower.
#pragma once

namespace hollis::test {

#if defined(__SANITIZE_THREAD__)
inline constexpr int kWaitStretch = 5;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr int kWaitStretch = 5;
#else
inline constexpr int kWaitStretch = 1;
#endif
#else
inline constexpr int kWaitStretch = 1;
#endif

}  // namespace hollis::test
