/*
 * Builds the page's controls from constant tables and moves values between them and two stores:
 * the scheme for colours and fonts, config.ini for line widths. Colour, face, size and style
 * controls lead to ApplyChanges, which writes the whole page rather than the one control that
 * changed, while a width combo leads to OnWidthChanged, which writes only its own value. Setting a
 * combo from code can emit the same signal as a user's choice, so loading_ is raised while the
 * page is filled and ApplyChanges returns at once during that time. OnInitDialog has to run after
 * construction, because the constructor reads neither the stored widths nor the scheme.
 */
#include "quillon/intraday/RealUIOptDlg.h"

#include "quillon/intraday/ChartTrend.h"
#include "quillon/market/settings/ConfigIni.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/objects/BaseView.h"
#include "quillon/uikit/ButtonEx.h"
#include "quillon/uikit/ColorButton.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/FontPreviewCombo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <cstdlib>
#include <utility>

namespace {

// The id is the control's and the scheme number is the slot passed to GetColor and SetColor; the
// two are unrelated, so button 1067 edits colour 50. An item's position in the table is also its
// index in colours_.
struct ColourItem {
  int id;
  const char* label;
  int scheme;
};
// The colours the panes draw with, in the order of the page.
constexpr ColourItem kColours[CRealUIOptDlg::kColourCount] = {
    {1078, "横坐标线", 26}, {1079, "纵坐标线", 25}, {1011, "指标名称", 11}, {1072, "游标文字", 9},
    {1013, "游标底色", 10}, {1014, "光标线", 5},     {1012, "坐标文本", 8},  {1067, "分价线", 50},
    {1068, "平均线", 51},   {1069, "量比指标", 52},  {1070, "买", 27},       {1071, "卖", 28},
    {1075, "买卖差线", 55}, {1076, "买卖差字", 29},
};

struct FontItem {
  const char* label;
  int scheme;
  int faceId;  // the size combo and the B, U, I buttons follow it
};
// The order is that of FontRow, not of the scheme's fonts: row 0 edits scheme font 2 and row 2
// edits font 0.
constexpr FontItem kFonts[CRealUIOptDlg::kFontRows] = {{"指标名称", 2, 1027}, {"坐标", 1, 1060}, {"游标", 0, 1035}};
constexpr const char* kStyleTexts[3] = {"B", "U", "I"};
constexpr const char* kWidthLabels[CRealUIOptDlg::kWidthCount] = {"分价线 线宽", "平均线 线宽", "量比指标 线宽",
                                                                  "成交线宽"};
// A combo's id is this plus its WidthCombo value, so the average line's combo is 1004.
constexpr int kFirstWidthId = 1003;
constexpr int kBoldWeight = 700;

}  // namespace

CRealUIOptDlg::CRealUIOptDlg(CFontColor& scheme, CChartTrend* chart, CBaseView* view, std::string programFolder,
                             QWidget* parent)
    : CBaseUIOptDlg(IDD, scheme, view, parent), chart_(chart), view_(view), programFolder_(std::move(programFolder)) {
  setWindowTitle(QStringLiteral("界面设置"));
  auto* grid = new QGridLayout;
  // The cast is unchecked, so the base constructor must already have installed a box layout.
  static_cast<QBoxLayout*>(layout())->addLayout(grid);
  for (int i = 0; i < kColourCount; ++i) {
    auto* button = platform::MakeControl<CColorButton>(this, kColours[i].id);
    colours_[static_cast<size_t>(i)] = button;
    // Two label and button pairs share a grid row: item 5 goes to row 2, with its label in column
    // 2 and its button in column 3.
    grid->addWidget(new QLabel(QString::fromUtf8(kColours[i].label), this), i / 2, (i % 2) * 2);
    grid->addWidget(button, i / 2, (i % 2) * 2 + 1);
    connect(button, &CColorButton::SelEndOk, this, [this] { ApplyChanges(); });
  }
  // The 14 colours fill rows 0 to 6, so the fonts start at row 7. This relies on an even colour
  // count; with 15 the last colour would share row 7 with the first font.
  int row = kColourCount / 2;
  for (int r = 0; r < kFontRows; ++r, ++row) {
    FontControls& controls = fonts_[static_cast<size_t>(r)];
    controls.face = new CFontPreviewCombo(this);
    platform::SetControlId(controls.face, kFonts[r].faceId);
    controls.size = new QComboBox(this);
    platform::SetControlId(controls.size, kFonts[r].faceId + 1);
    // The first item added becomes current and emits currentIndexChanged. The signal is connected
    // only further down, so filling the list applies nothing.
    for (int size = 8; size <= 72; ++size) controls.size->addItem(QString::number(size));
    grid->addWidget(new QLabel(QString::fromUtf8(kFonts[r].label), this), row, 0);
    grid->addWidget(controls.face, row, 1);
    grid->addWidget(controls.size, row, 2);
    for (int s = 0; s < 3; ++s) {
      // The ids run on from the face combo: face 1027 has its size at 1028 and its styles at 1029
      // to 1031.
      auto* button = platform::MakeControl<CButtonEx>(this, kFonts[r].faceId + 2 + s);
      button->setText(QString::fromLatin1(kStyleTexts[s]));
      controls.styles[static_cast<size_t>(s)] = button;
      grid->addWidget(button, row, 3 + s);
      connect(button, &QPushButton::clicked, this, [this, button] {
        // The state has to flip before ApplyChanges, which reads it back with IsPushed.
        button->SetPushed(!button->IsPushed());
        ApplyChanges();
      });
    }
    connect(controls.face, &QComboBox::currentIndexChanged, this, [this] { ApplyChanges(); });
    connect(controls.size, &QComboBox::currentIndexChanged, this, [this] { ApplyChanges(); });
  }
  for (int w = 0; w < kWidthCount; ++w, ++row) {
    auto* combo = platform::MakeControl<QComboBox>(this, kFirstWidthId + w);
    combo->addItems({QStringLiteral("1"), QStringLiteral("2")});
    widths_[static_cast<size_t>(w)] = combo;
    grid->addWidget(new QLabel(QString::fromUtf8(kWidthLabels[w]), this), row, 0);
    grid->addWidget(combo, row, 1);
    // Unlike currentIndexChanged, activated is emitted only for a user's choice, so ReadWidths can
    // set the combos without writing config.ini again.
    connect(combo, &QComboBox::activated, this, [this, w] { OnWidthChanged(w); });
  }
}

void CRealUIOptDlg::OnInitDialog() {
  CBaseUIOptDlg::OnInitDialog();
  loading_ = true;
  ReadWidths();
  // Filling a face list can change its current index; without the flag that would write a
  // half-filled page into the scheme.
  for (FontControls& controls : fonts_) controls.face->Init();
  loading_ = false;
  // Comes last because it looks each face up in the lists filled above.
  LoadSettings();
}

void CRealUIOptDlg::ReadWidths() {
  const CConfigIni config(programFolder_);
  // The values must stand in WidthCombo order, since the position here selects the combo.
  const int stored[kWidthCount] = {config.GetPriceDistLineWidth(), config.GetAvgLineWidth(),
                                   config.GetVolRatioLineWidth(), config.GetVolumeLineWidth()};
  // The combos offer 1 and 2; any other width shows no choice.
  for (int w = 0; w < kWidthCount; ++w) {
    const int index = stored[w] - 1;
    widths_[static_cast<size_t>(w)]->setCurrentIndex(index >= 0 && index < 2 ? index : -1);
  }
}

void CRealUIOptDlg::LoadSettings() {
  loading_ = true;
  for (int i = 0; i < kColourCount; ++i) colours_[static_cast<size_t>(i)]->SetColor(GetScheme().GetColor(kColours[i].scheme));
  for (int r = 0; r < kFontRows; ++r) {
    const LOGFONT* font = GetScheme().GetFont(kFonts[r].scheme);
    // A row whose scheme font is missing keeps what it showed before.
    if (!font) continue;
    FontControls& controls = fonts_[static_cast<size_t>(r)];
    // findText gives -1 for a face or size the combo lacks, and ApplyChanges then skips the row,
    // so a font the page cannot show is not overwritten.
    controls.face->setCurrentIndex(controls.face->findText(QString::fromStdString(GetFaceName(*font))));
    // The height is compared without its sign: an lfHeight of -12 selects the text "12".
    controls.size->setCurrentIndex(controls.size->findText(QString::number(std::abs(font->lfHeight))));
    controls.styles[0]->SetPushed(font->lfWeight == kBoldWeight);
    controls.styles[1]->SetPushed(font->lfUnderline != 0);
    controls.styles[2]->SetPushed(font->lfItalic != 0);
  }
  loading_ = false;
}

void CRealUIOptDlg::ApplyChanges() {
  if (loading_) return;
  for (int i = 0; i < kColourCount; ++i) GetScheme().SetColor(kColours[i].scheme, colours_[static_cast<size_t>(i)]->GetColor());
  for (int r = 0; r < kFontRows; ++r) {
    const FontControls& controls = fonts_[static_cast<size_t>(r)];
    // A row without a face or a size keeps its font.
    if (controls.face->currentIndex() < 0 || controls.size->currentIndex() < 0) continue;
    const int size = std::abs(controls.size->currentText().toInt());
    // The style bits do not follow the button order: bold is 1, italic (button 2) is 2 and
    // underline (button 1) is 4, so bold and underlined together give 5.
    const int style = (controls.styles[0]->IsPushed() ? 1 : 0) | (controls.styles[2]->IsPushed() ? 2 : 0) |
                      (controls.styles[1]->IsPushed() ? 4 : 0);
    const std::string face = controls.face->currentText().toStdString();
    std::unique_ptr<LOGFONT> font = CreateSchemeFont(face.c_str(), -size, style);
    // When no font could be made, the scheme keeps the one it has.
    if (font) GetScheme().SetFont(kFonts[r].scheme, font);
  }
  // The views keep drawing objects that cache scheme values: they reload
  // them before the base repaints.
  if (view_) view_->SetSchemeChanged(true, false);
  CBaseUIOptDlg::ApplyChanges();
}

void CRealUIOptDlg::OnWidthChanged(int combo) {
  if (combo < 0 || combo >= kWidthCount) return;
  const int index = widths_[static_cast<size_t>(combo)]->currentIndex();
  // With nothing chosen, nothing is written, so a stored width the combo cannot show survives.
  if (index < 0) return;
  const int width = index + 1;
  CConfigIni config(programFolder_);
  bool stored = false;
  switch (combo) {
    case kPriceWidth:
      stored = config.SetPriceDistLineWidth(width);
      if (chart_) chart_->SetPriceLineWidth(width, true);
      break;
    case kAverageWidth:
      stored = config.SetAvgLineWidth(width);
      if (chart_) chart_->SetAverageLineWidth(width, true);
      break;
    case kVolumeRatioWidth:
      stored = config.SetVolRatioLineWidth(width);
      if (chart_) chart_->SetVolumeRatioLineWidth(width, true);
      break;
    // The range check above leaves only kVolumeWidth for this branch.
    default:
      stored = config.SetVolumeLineWidth(width);
      if (chart_) chart_->SetVolumeLineWidth(width, true);
      break;
  }
  // The open chart shows the width; the user learns the next start will not.
  if (!stored) platform::MessageBox(this, "线宽设置无法保存到config.ini。", {}, platform::MB_OK | platform::MB_ICONERROR);
}
