// The boxes of the analysis program's start-up steps that write its files
// into the program folder, held until the start knows how it goes on.
//
// A first start on a full or read-only file system meets one refusal at
// every write it makes there: the skin pictures, the server list, then the
// settings store or the formula file, whose failure ends the start. That
// is one failure, told in one box: the box that ends the start, which says
// that the program cannot start, or, when the start goes on, the first box
// that named a file the file system refused. A box about anything else,
// and a refusal by another file system, is shown as before, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace shell {

class StartNotices {
 public:
  // A box to show.
  void Hold(platform::MessageBoxRequest box);
  // A box that names the files at `refused`, which their file system did
  // not take.
  void HoldRefusal(platform::MessageBoxRequest box, std::vector<std::string> refused);
  // The start ends on a refusal by the file system that holds `path`, and
  // its own box tells it: the held refusals of that file system are not
  // shown.
  void EndsOnRefusal(const std::string& path);
  // Shows the held boxes in order and forgets them; a refusal only when no
  // refusal of its file system was told.
  void Show();

 private:
  // True when a refusal by the file system of each path was told.
  bool Told(const std::vector<std::string>& refused) const;

  struct Held {
    platform::MessageBoxRequest box;
    std::vector<std::string> refused;  // empty: no refusal
  };
  std::vector<Held> held_;
  // A path on each file system whose refusal was told.
  std::vector<std::string> told_;
};

}  // namespace shell
