// The gateway tests' keys, made once a test process: key generation is slow.
#pragma once

#include <gtest/gtest.h>

#include "sim/JySim.h"

namespace jysim::test {

inline const TestKeys& GatewayTestKeys() {
  static const TestKeys keys = [] {
    TestKeys made;
    EXPECT_EQ(MakeTestKeys("TEST-CLIENT-0001", made), 0);
    return made;
  }();
  return keys;
}

}  // namespace jysim::test
