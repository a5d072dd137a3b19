/*
 * On x86, asks the processor for AVX2 once and keeps the answer for later calls.
 */
#include "platform/WideMoves.h"

namespace platform {

bool HasWideMoves() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
#else
  return false;
#endif
}

}  // namespace platform
