/*
 * Ties twelve colour buttons and three rows of font controls to entries of one colour scheme
 * through two constant tables. The constructor lays the controls out from the tables and connects
 * them to ApplyChanges, which writes the whole page back, not just the control that changed.
 * LoadSettings goes the other way, from scheme to controls, and holds loading_ meanwhile so that
 * its own updates do not come back as edits.
 */
#include "quillon/techanalysis/TechUIOptDlg.h"

#include "platform/qt/FindControl.h"
#include "quillon/techanalysis/TechOptionOwner.h"
#include "quillon/uikit/ColorButton.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/FontPreviewCombo.h"
#include "platform/qt/WidgetKit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>

namespace {

struct ColourSlot {
  int id;
  const char* label;
  int schemeColour;
};
// The index of an entry is also its index in colours_ and sets its grid cell, so reordering moves
// a control on the page while it still edits the same scheme colour.
constexpr ColourSlot kColours[12] = {
    {1008, "阳线边框", 1}, {1021, "阳线底色", 3},  {1009, "阴线边框", 2}, {1022, "阴线底色", 4},
    {1010, "游标文字", 9}, {1013, "游标底色", 10}, {1014, "光标线", 5},   {1012, "坐标文本", 8},
    {1011, "指标名称", 11}, {1023, "K线模式", 63},  {1024, "买提示", 65},  {1025, "卖提示", 64},
};

struct FontSlot {
  const char* label;
  int face, size, bold, underline, italic;
  int schemeFont;
};
constexpr FontSlot kFonts[3] = {
    {"指标名称", 1027, 1028, 1029, 1030, 1031, 2},
    {"坐标", 1060, 1061, 1062, 1063, 1064, 1},
    {"游标", 1035, 1036, 1037, 1038, 1039, 0},
};

QPushButton* Toggle(QWidget* parent, const char* text, int id) {
  auto* button = platform::WithControlId(new QPushButton(QString::fromLatin1(text), parent), id);
  button->setCheckable(true);
  return button;
}

}  // namespace

CTechUIOptDlg::CTechUIOptDlg(CFontColor& scheme, CTechOptionOwner& owner, QWidget* view, QWidget* parent)
    : CBaseUIOptDlg(183, scheme, view, parent), view_(owner) {
  auto* grid = new QGridLayout;
  static_cast<QBoxLayout*>(layout())->addLayout(grid);
  for (int i = 0; i < 12; ++i) {
    grid->addWidget(new QLabel(QString::fromUtf8(kColours[i].label), this), i / 2, (i % 2) * 2);
    colours_[i] = platform::WithControlId(new CColorButton(this), kColours[i].id);
    grid->addWidget(colours_[i], i / 2, (i % 2) * 2 + 1);
    connect(colours_[i], &CColorButton::SelEndOk, this, [this] { ApplyChanges(); });
  }
  for (int r = 0; r < 3; ++r) {
    const FontSlot& slot = kFonts[r];
    FontRow& row = fonts_[r];
    row.face = platform::WithControlId(new CFontPreviewCombo(this), slot.face);
    row.face->Init();
    row.size = platform::WithControlId(new QComboBox(this), slot.size);
    for (int size = 8; size <= 72; ++size) row.size->addItem(QString::number(size));
    row.size->setCurrentIndex(0);
    row.bold = Toggle(this, "B", slot.bold);
    row.underline = Toggle(this, "U", slot.underline);
    row.italic = Toggle(this, "I", slot.italic);
    row.schemeFont = slot.schemeFont;
    const int line = 6 + r;
    grid->addWidget(new QLabel(QString::fromUtf8(slot.label), this), line, 0);
    grid->addWidget(row.face, line, 1);
    grid->addWidget(row.size, line, 2);
    grid->addWidget(row.bold, line, 3);
    grid->addWidget(row.underline, line, 4);
    grid->addWidget(row.italic, line, 5);
    // Connected only after the combos are filled, because adding the first item already changes
    // the current index. ApplyChanges would then run with loading_ still false and walk font rows
    // that have no controls yet.
    for (QComboBox* combo : {static_cast<QComboBox*>(row.face), row.size})
      connect(combo, &QComboBox::currentIndexChanged, this, [this] { ApplyChanges(); });
    for (QPushButton* button : {row.bold, row.underline, row.italic})
      connect(button, &QPushButton::clicked, this, [this] { ApplyChanges(); });
  }
}

void CTechUIOptDlg::OnInitDialog() {
  CBaseUIOptDlg::OnInitDialog();
  LoadSettings();
}

void CTechUIOptDlg::LoadSettings() {
  // Setting a combo's index emits currentIndexChanged; without the flag the first one would write
  // a half-loaded page over the scheme.
  loading_ = true;
  for (int i = 0; i < 12; ++i) colours_[i]->SetColor(GetScheme().GetColor(kColours[i].schemeColour));
  for (FontRow& row : fonts_) {
    const LOGFONT* font = GetScheme().GetFont(row.schemeFont);
    if (!font) continue;
    row.face->setCurrentIndex(row.face->findText(QString::fromStdString(GetFaceName(*font))));
    // The height is stored negative, so -12 selects "12". A size outside 8 to 72 is not found and
    // gives index -1, which makes ApplyChanges skip the row.
    row.size->setCurrentIndex(row.size->findText(QString::number(std::abs(font->lfHeight))));
    row.bold->setChecked(font->lfWeight == 700);
    row.underline->setChecked(font->lfUnderline != 0);
    row.italic->setChecked(font->lfItalic != 0);
  }
  loading_ = false;
}

void CTechUIOptDlg::ApplyChanges() {
  if (loading_) return;
  for (int i = 0; i < 12; ++i) GetScheme().SetColor(kColours[i].schemeColour, colours_[i]->GetColor());
  for (const FontRow& row : fonts_) {
    if (row.face->currentIndex() < 0 || row.size->currentIndex() < 0) continue;
    // Bold is 1, italic 2 and underline 4, so bold with underline gives 5.
    const int style = (row.bold->isChecked() ? 1 : 0) | (row.italic->isChecked() ? 2 : 0) |
                      (row.underline->isChecked() ? 4 : 0);
    const std::string face = row.face->currentText().toStdString();
    std::unique_ptr<LOGFONT> font = CreateSchemeFont(face.c_str(), -row.size->currentText().toInt(), style);
    if (font) GetScheme().SetFont(row.schemeFont, font);
  }
  view_.RepaintForOptions(true);
  CBaseUIOptDlg::ApplyChanges();
}
