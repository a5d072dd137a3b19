// Two builds of one hot loop: once for the processor's wide moves (AVX2 on
// x86) and once plain, the wide one run only where the processor has them.
// The loop is handed in as a callable marked always-inline, so that all of
// it is compiled into the build that calls it; anything it calls out of
// line stays the plain build.
#pragma once

namespace platform {

// Whether the processor offers the wide moves; false off x86.
bool HasWideMoves();

#if defined(__x86_64__) || defined(__i386__)
template <class Loop>
__attribute__((target("avx2"))) auto RunWide(const Loop& loop) {
  return loop();
}
#endif

// loop() in the wide build where the processor allows it, else plain.
template <class Loop>
auto RunWithWideMoves(const Loop& loop) {
#if defined(__x86_64__) || defined(__i386__)
  if (HasWideMoves()) return RunWide(loop);
#endif
  return loop();
}

}  // namespace platform
