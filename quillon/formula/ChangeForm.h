// What the formula edit dialog holds and checks, without its windows: the
// name, description, text and help of a formula, its display settings and
// up to sixteen parameter rows, shown four to a page. The dialog reads its
// controls into a ChangeForm, asks it to check them and to build the new
// formula.
#pragma once

#include "quillon/formula/Formu.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Formuate {

class ChangeForm {
 public:
  static constexpr int kRows = 16;
  static constexpr int kRowsPerPage = 4;
  static constexpr int kPages = kRows / kRowsPerPage;
  static constexpr int kMaxAxisText = 80;

  struct Row {
    std::string name;
    float minimum = 0;
    float maximum = 0;
    float step = 1;  // a row not yet filled offers a step of 1
    float defaultValue = 0;
    bool operator==(const Row&) const = default;
  };
  using Page = std::array<Row, kRowsPerPage>;

  // mode: 1-4 add a formula of type 1-4, 5-8 modify one of type mode - 4.
  explicit ChangeForm(int32_t mode) : mode_(mode) {}

  int32_t GetMode() const { return mode_; }
  bool IsModify() const { return mode_ >= 5; }
  // The formula type of the mode.
  int32_t GetType() const;
  bool IsIndicator() const { return GetType() == 1; }
  // The dialog's caption for the mode.
  std::string Caption() const;

  // Takes the parameters, texts and display settings of a stored formula.
  void LoadFrom(const CFormu& formula);

  // Checks the name, the shown page's rows (from the fourth up to the
  // first) and, for an indicator with a manual axis, the axis text; the
  // first fault's message, empty when all is well. A row is checked only
  // when its name is not blank; its messages name its place on the page.
  std::string Validate(const Page& shown) const;
  // Stores the shown rows as the rows of the page, names trimmed of
  // blanks. The caller checks first.
  void StorePage(int page, const Page& shown);
  Page GetPage(int page) const;

  // A new formula of the mode's type with the form's texts, flag 1, for an
  // indicator the drawing choice and the axis block, and one parameter per
  // row with a name (current = default). The group is the caller's.
  std::unique_ptr<CFormu> BuildFormu() const;

  // The axis block read from text such as "0;20;50": up to seven whole
  // numbers separated by ";", read as far as they go.
  static void ParseAxis(const std::string& text, FormuDisplay& display);
  // The fixed axis values of a display joined by ";".
  static std::string AxisText(const FormuDisplay& display);

  std::string name;
  std::string description;
  std::string source;
  std::string help;
  bool manualAxis = false;
  std::string axisText;
  bool mainChart = false;
  std::array<Row, kRows> rows;

  bool operator==(const ChangeForm&) const = default;

 private:
  int32_t mode_;
};

}  // namespace Formuate
