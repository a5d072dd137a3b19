// The laid-out texts of a grid table's cells on screen, kept per column
// and screen row, with each cell's finished picture. A push changes a few
// cells of the page; every other cell keeps its layout and its picture, so
// a repaint lays out and draws only the texts that changed and copies the
// rest. Every table draws its right-aligned cells through it.
#pragma once

#include "platform/GdiTypes.h"
#include "quillon/uikit/DrawHelpers.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QString>

#include <string>
#include <vector>

class CGridColProp;

class CCellTextCache {
 public:
  // True for a column whose cells the cached pictures reproduce:
  // right-aligned single lines of plain text, of a plain number, or of a
  // signed value without its sign, with or without the sign's triangle.
  static bool IsCachedColumn(const CGridColProp& column);
  // Copies an opaque picture into the painter's image row by row, several
  // times quicker than the painter's own image drawing for many small
  // pictures; false when the painter must draw it (see the .cpp).
  static bool BlitPicture(QPainter& painter, const QImage& picture, QPoint at);

  struct Entry {
    std::string text;       // the cell's text as the row holds it
    int numberFormat = -1;  // how the text was turned into the shown one
    // The text drawn (a signed value without its sign): its glyphs placed
    // once, or when the font lacks one of them, the text for the painter
    // to lay out with its fallback fonts.
    QGlyphRun glyphs;
    QString shown;
    bool hasGlyphs = false;
    int shownWidth = 0;     // advance of the shown text
    int textWidth = 0;      // advance of the whole text, for sizing the column
    char sign = 0;          // first character of a signed value
  };
  // What a cell's picture depends on besides its text.
  struct Look {
    int numberFormat = 0;
    COLORREF text = 0;  // colour of unsigned texts
    COLORREF back = 0;
    int width = 0;  // of the cell
    int height = 0;
    SignColours signs;  // colours of signed texts and their marks
    bool operator==(const Look&) const = default;
  };

  CCellTextCache();
  CCellTextCache(const CCellTextCache&) = delete;
  CCellTextCache& operator=(const CCellTextCache&) = delete;
  ~CCellTextCache();

  // Entries are laid out in this font; another font forgets them all.
  void UseFont(const QFont& font);
  const QFontMetrics& GetMetrics() const { return metrics_; }
  bool HasFont() const { return hasFont_; }

  // The entry of a cell: laid out again only when the text or the number
  // format differs from what the slot last held.
  const Entry& Get(int column, int slot, const std::string& text, int numberFormat);
  // The right-hand part of the cell that its text covers, to be drawn at
  // the cell's right edge: drawn again only when the entry or the look
  // changed.
  const QImage& Picture(int column, int slot, const std::string& text, const Look& look);
  // The entry of a header caption of a column.
  const Entry& GetHeader(int column, const std::string& text);
  // Forgets every picture and layout, as after a change of colours.
  void Clear();

 private:
  struct Cell {
    Entry entry;
    Look look;
    QImage picture;  // empty until drawn
  };

  Cell& Slot(std::vector<std::vector<Cell>>& table, int column, int slot);
  void Lay(Entry& entry, const std::string& text, int numberFormat) const;
  // The advance of a text in whole pixels; with run, its glyphs placed from
  // x 0. False when the font lacks a glyph of it.
  bool Place(const QString& text, int& width, QGlyphRun* run) const;
  void Render(Cell& cell);

  QFont font_;
  QFontMetrics metrics_;
  QRawFont raw_;
  bool hasFont_ = false;
  int letterWidth_ = 0;
  int letterHeight_ = 0;
  std::vector<std::vector<Cell>> cells_;    // [column][screen row]
  std::vector<std::vector<Cell>> headers_;  // [column][0]
  // Cells are drawn here and copied out.
  QImage scratch_;
  QPainter painter_;
};
