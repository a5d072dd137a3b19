/*
 * Maps colours to palette entries and works out where an arrow key goes next. The table's order is
 * the grid's order, and negative numbers stand for the two boxes and for no entry. Move hands over
 * to one function per direction; each handles the boxes first, then a step within the grid, and
 * leaves the choice at the edge to FirstPresent.
 */
#include "quillon/uikit/ColourPalette.h"

namespace {

// The position places the colour: entry i sits in row i / 8, column i % 8, so moving an entry
// moves its cell.
constexpr PaletteColour kColours[ColourPalette::kCount] = {
    {RGB(0, 0, 0), "黑色"},        {RGB(165, 42, 0), "褐色"},      {RGB(0, 64, 64), "橄榄绿"},
    {RGB(0, 85, 0), "深绿"},       {RGB(0, 0, 94), "深灰蓝"},      {RGB(0, 0, 139), "深蓝"},
    {RGB(75, 0, 130), "靛蓝"},     {RGB(40, 40, 40), "灰80%"},     {RGB(139, 0, 0), "深红"},
    {RGB(255, 104, 32), "桔黄"},   {RGB(139, 139, 0), "深黄"},     {RGB(0, 147, 0), "绿色"},
    {RGB(56, 142, 142), "青色"},   {RGB(0, 0, 255), "蓝色"},       {RGB(123, 123, 192), "蓝灰"},
    {RGB(102, 102, 102), "灰50%"}, {RGB(255, 0, 0), "红色"},       {RGB(255, 173, 91), "浅桔黄"},
    {RGB(50, 205, 50), "酸橙色"},  {RGB(60, 179, 113), "海绿"},    {RGB(127, 255, 212), "宝石蓝"},
    {RGB(125, 158, 192), "浅蓝"},  {RGB(128, 0, 128), "紫色"},     {RGB(127, 127, 127), "灰40%"},
    {RGB(255, 192, 203), "粉红"},  {RGB(255, 215, 0), "金色"},     {RGB(255, 255, 0), "黄色"},
    {RGB(0, 255, 0), "鲜绿"},      {RGB(64, 224, 208), "青绿"},    {RGB(192, 255, 255), "天蓝"},
    {RGB(72, 0, 72), "梅红"},      {RGB(192, 192, 192), "亮灰"},   {RGB(255, 228, 225), "玫瑰红"},
    {RGB(210, 180, 140), "棕黄"},  {RGB(255, 255, 224), "浅黄"},   {RGB(152, 251, 152), "浅绿"},
    {RGB(175, 238, 238), "浅青绿"}, {RGB(104, 131, 139), "淡蓝"},  {RGB(230, 230, 250), "淡紫"},
    {RGB(255, 255, 255), "白色"},
};

}  // namespace

// The index must be a cell, 0 to 39; the box values and kNone would read outside the table.
const PaletteColour& ColourPalette::Entry(int index) { return kColours[index]; }

// Without the automatic box CLR_DEFAULT goes through the table too, but matches nothing there, as
// its top byte is set and RGB leaves that byte zero.
int ColourPalette::ChosenIndex(COLORREF colour) const {
  if (colour == CLR_DEFAULT && hasDefault_) return kDefaultBox;
  for (int i = 0; i < kCount; ++i) {
    if (kColours[i].colour == colour) return i;
  }
  return hasCustom_ ? kCustomBox : kNone;
}

int ColourPalette::FirstPresent(int first, int second, int fallback) const {
  const auto present = [this](int box) {
    return (box == kDefaultBox && hasDefault_) || (box == kCustomBox && hasCustom_);
  };
  if (present(first)) return first;
  if (present(second)) return second;
  return fallback;
}

// Starting from kNone (-1), Right gives cell 0 and Down cell 7, while Left and Up act as from cell
// 0. No step returns kNone, and CColourPopup relies on that when it looks up the entry's colour.
int ColourPalette::Move(int hot, Key key) const {
  switch (key) {
    case Key::kLeft: return Left(hot);
    case Key::kRight: return Right(hot);
    case Key::kUp: return Up(hot);
    case Key::kDown: return Down(hot);
  }
  return hot;
}

int ColourPalette::Left(int hot) const {
  if (hot == kCustomBox) return kCount - 1;
  // The one other box is passed twice, so cell 39 is the only alternative.
  if (hot == kDefaultBox) return FirstPresent(kCustomBox, kCustomBox, kCount - 1);
  if (hot > 0) return hot - 1;
  return FirstPresent(kDefaultBox, kCustomBox, kCount - 1);
}

int ColourPalette::Up(int hot) const {
  if (hot == kCustomBox) return kCount - 1;
  if (hot == kDefaultBox) return FirstPresent(kCustomBox, kCustomBox, kCount - 1);
  if (hot >= kColumns) return hot - kColumns;
  return FirstPresent(kDefaultBox, kCustomBox, kCount - 1);
}

int ColourPalette::Right(int hot) const {
  if (hot == kDefaultBox) return 0;
  if (hot == kCustomBox) return FirstPresent(kDefaultBox, kDefaultBox, 0);
  if (hot + 1 < kCount) return hot + 1;
  return FirstPresent(kCustomBox, kDefaultBox, 0);
}

int ColourPalette::Down(int hot) const {
  if (hot == kDefaultBox) return 0;
  if (hot == kCustomBox) return FirstPresent(kDefaultBox, kDefaultBox, 0);
  if (hot + kColumns < kCount) return hot + kColumns;
  return FirstPresent(kCustomBox, kDefaultBox, 0);
}
