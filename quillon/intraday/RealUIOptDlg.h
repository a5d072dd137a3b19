// The intraday chart's options page ("界面设置"): the scheme colours and
// fonts that the intraday panes draw with, and the four line widths of
// config.ini [分时图]. Every change is applied at once: colours and fonts
// go into the program's scheme and the view is redrawn; a width is written
// to config.ini and given to the chart.
#pragma once

#include <QWidget>

#include <array>
#include <string>

class CBaseView;
class CButtonEx;
class CChartTrend;
class CColorButton;
class CFontPreviewCombo;
class QComboBox;

class CRealUIOptDlg : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kColourCount = 14;
  static constexpr int kFontRows = 3;
  // The width combos, in order: price line, average line, volume ratio,
  // volume bars.
  enum WidthCombo { kPriceWidth, kAverageWidth, kVolumeRatioWidth, kVolumeWidth, kWidthCount };
  // The font rows, in order: pane titles, scales, cursor labels.
  enum FontRow { kTitleRow, kScaleRow, kCursorRow };

  // The chart and the view it draws in are not owned.
  CRealUIOptDlg(CChartTrend* chart, CBaseView* view, std::string programFolder, QWidget* parent = nullptr);

  // Shows the scheme's colours and fonts and the stored widths.
  void LoadSettings();
  // Stores the shown colours and fonts into the scheme and redraws.
  void ApplyChanges();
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
  bool IsModified() const { return modified_; }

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
  bool modified_ = false;
};
