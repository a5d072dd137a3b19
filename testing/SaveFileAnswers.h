// A view whose save-as dialog is answered by the test: it writes down the
// names it was asked to propose and the files it was asked to show, and
// answers with `answer` (empty: the user cancels).
#pragma once

#include <string>
#include <vector>

namespace hollis::test {

template <class View>
class SaveFileAnswers : public View {
 public:
  using View::View;

  bool AskSaveFileName(const std::string& defaultName, const std::string& filter, std::string& chosen) override {
    proposed.push_back(defaultName);
    filters.push_back(filter);
    if (answer.empty()) return false;
    chosen = answer;
    return true;
  }
  void OpenDocument(const std::string& path) override { opened.push_back(path); }

  std::string answer;
  std::vector<std::string> proposed, filters, opened;
};

}  // namespace hollis::test
