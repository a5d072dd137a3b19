// Uniform draws from the strong random source (CryptRandom.h), for what a
// user must not be able to predict: the verification code and the order of
// the soft key pad's digits.
#pragma once

#include <array>
#include <cstdint>

// A value in [0, bound), bound > 0, without modulo bias. 0 when the source
// gives no bytes.
uint32_t RandomBelow(uint32_t bound);

// The digits 0..9 in a Fisher-Yates shuffled order.
std::array<int, 10> ShuffledDigits();
