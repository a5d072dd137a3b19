// The intraday chart's options page ("界面设置"): the scheme colours and
// fonts that the intraday panes draw with, and the four line widths of
// config.ini [分时图]. Every change is applied at once: colours and fonts
// go into the program's scheme and the view is redrawn; a width is written
// to config.ini and given to the chart. The named schemes (choose, save
// as, delete) come from the base page.
#pragma once

#include "quillon/uikit/BaseUIOptDlg.h"

#include <array>
#include <string>

class CBaseView;
class CButtonEx;
class CChartTrend;
class CColorButton;
class CFontPreviewCombo;
class QComboBox;

class CRealUIOptDlg : public CBaseUIOptDlg {
  Q_OBJECT

 public:
  enum { IDD = 187 };
  static constexpr int kColourCount = 14;
  static constexpr int kFontRows = 3;
  // The width combos, in order: price line, average line, volume ratio,
  // volume bars.
  enum WidthCombo { kPriceWidth, kAverageWidth, kVolumeRatioWidth, kVolumeWidth, kWidthCount };
  // The font rows, in order: pane titles, scales, cursor labels.
  enum FontRow { kTitleRow, kScaleRow, kCursorRow };

  // The chart and the view it draws in are not owned.
  CRealUIOptDlg(CFontColor& scheme, CChartTrend* chart, CBaseView* view, std::string programFolder,
                QWidget* parent = nullptr);

  // The scheme combo, the stored widths, the installed fonts, then the
  // scheme's colours and fonts.
  void OnInitDialog() override;
  // Shows the scheme's colours and fonts.
  void LoadSettings() override;
  // Stores the shown colours and fonts into the scheme, then the base
  // refreshes the cached scheme, marks the page and redraws.
  void ApplyChanges() override;
  // A width combo's choice: written to config.ini and given to the chart.
  void OnWidthChanged(int combo);

  CColorButton* GetColourButton(int i) const { return colours_[static_cast<size_t>(i)]; }
  QComboBox* GetWidthCombo(int combo) const { return widths_[static_cast<size_t>(combo)]; }
  CFontPreviewCombo* GetFaceCombo(int row) const { return fonts_[static_cast<size_t>(row)].face; }
  QComboBox* GetSizeCombo(int row) const { return fonts_[static_cast<size_t>(row)].size; }
  // Style buttons: 0 bold, 1 underlined, 2 italic.
  CButtonEx* GetStyleButton(int row, int style) const {
    return fonts_[static_cast<size_t>(row)].styles[static_cast<size_t>(style)];
  }

 private:
  struct FontControls {
    CFontPreviewCombo* face = nullptr;
    QComboBox* size = nullptr;
    std::array<CButtonEx*, 3> styles{};
  };

  void ReadWidths();

  CChartTrend* chart_;
  CBaseView* view_;
  std::string programFolder_;
  std::array<CColorButton*, kColourCount> colours_{};
  std::array<FontControls, kFontRows> fonts_{};
  std::array<QComboBox*, kWidthCount> widths_{};
  bool loading_ = false;
};
