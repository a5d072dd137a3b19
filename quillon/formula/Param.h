// A formula parameter: its name, range, step and default as stored in the
// formula file, and the current value the formula runs with.
#pragma once

#include <string>

class ArchiveReader;
class ArchiveWriter;

namespace Formuate {

class CParam {
 public:
  static constexpr const char* kClassName = "CParam";
  static constexpr int kMaxNameLength = 18;

  std::string name;  // UTF-8; begins with a letter
  float minimum = 0;
  float maximum = 0;
  float step = 0;
  float defaultValue = 0;
  // Not stored: equals the default after loading. The parameter dialog and
  // the selection tools change it; the engine runs the formula with it.
  float current = 0;

  // Fields in file order: name (text), minimum, maximum, step, default.
  void Serialize(ArchiveWriter& ar) const;
  bool Serialize(ArchiveReader& ar);
};

}  // namespace Formuate
