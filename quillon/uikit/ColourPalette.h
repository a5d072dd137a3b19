// The colour picker's palette and its keyboard walk, without a window: the
// 40 named colours laid out 8 to a row, the automatic box above them and
// the box for any other colour below (each present only when it has a
// caption).
#pragma once

#include <string>

#include "platform/GdiTypes.h"

// The automatic colour (the button shows its default colour for it).
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;

struct PaletteColour {
  COLORREF colour;
  const char* name;
};

class ColourPalette {
 public:
  static constexpr int kCount = 40;
  static constexpr int kColumns = 8;
  static constexpr int kRows = (kCount + kColumns - 1) / kColumns;
  // Entries besides the cells.
  static constexpr int kNone = -1;
  static constexpr int kCustomBox = -2;
  static constexpr int kDefaultBox = -3;

  ColourPalette(bool hasDefaultBox, bool hasCustomBox) : hasDefault_(hasDefaultBox), hasCustom_(hasCustomBox) {}

  static const PaletteColour& Entry(int index);
  // An index of 40 or more names no cell: the custom box stands for it.
  static int ClampIndex(int index) { return index >= kCount ? kCustomBox : index; }

  bool HasDefaultBox() const { return hasDefault_; }
  bool HasCustomBox() const { return hasCustom_; }
  // The entry a colour opens on: the automatic box for CLR_DEFAULT, else
  // the first cell of that exact colour, else the custom box, else none.
  int ChosenIndex(COLORREF colour) const;

  enum class Key { kLeft, kRight, kUp, kDown };
  // The entry that an arrow key moves to from `hot`.
  int Move(int hot, Key key) const;

 private:
  int Left(int hot) const;
  int Right(int hot) const;
  int Up(int hot) const;
  int Down(int hot) const;
  // Where a walk leaves the grid towards the boxes: first choice, then
  // second, then the fallback cell.
  int FirstPresent(int first, int second, int fallback) const;

  bool hasDefault_;
  bool hasCustom_;
};
