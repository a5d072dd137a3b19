// A combo box of the installed fonts, each listed by its face name with a
// mark for scalable (TrueType) fonts. The item data is the font type.
#pragma once

#include <QComboBox>

class CFontPreviewCombo : public QComboBox {
  Q_OBJECT

 public:
  // The font-type bit of scalable fonts.
  static constexpr int kTrueTypeFont = 4;
  // Item height: a font of this height plus 4.
  static constexpr int kItemFontHeight = 16;

  explicit CFontPreviewCombo(QWidget* parent = nullptr);

  // Fills the list with the installed fonts and selects the first.
  void Init();

 private:
  class ItemPainter;
};
