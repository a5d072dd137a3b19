// A value computed by the formula engine: a scalar or a series.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A series has one element per loaded bar (bar 0 the oldest); a scalar has
// one element and counts as the same value on every bar. Elements are
// 64-bit reals: bar times (yyyymmdd, and longer intraday stamps) and date
// constants in formulas must stay exact, and a 32-bit real cannot hold
// 20240131 (it becomes 20240132).
struct FormuValue {
  enum ElementType : int32_t { kNone = 0, kWhole = 1, kReal = 2 };

  int32_t type = kNone;
  bool series = false;
  std::vector<double> elements;

  int32_t Count() const { return static_cast<int32_t>(elements.size()); }
  bool IsScalar() const { return !series; }
  bool HasValue() const { return type != kNone; }

  static FormuValue Scalar(double value) { return {kReal, false, {value}}; }
  // A series of `count` zeros.
  static FormuValue Series(size_t count) { return {kReal, true, std::vector<double>(count)}; }

  // The setters below turn this value into another in place, keeping its
  // buffer, so that an evaluation run after run allocates nothing.
  void SetScalar(double value) {
    type = kReal;
    series = false;
    elements.assign(1, value);
  }
  // A series of `count` zeros; returns its elements.
  double* SetZeros(size_t count) {
    type = kReal;
    series = true;
    elements.assign(count, 0.0);
    return elements.data();
  }
  // A series of `count` elements left as they are, for a computation that
  // writes every one; returns its elements.
  double* SetSeries(size_t count) {
    type = kReal;
    series = true;
    elements.resize(count);
    return elements.data();
  }
};
