// "画面设置", the first page of the quote list's options: the scheme
// colours the quote table draws with, its font, its grid lines and the
// quote page the home page shows first (config.ini [BoardSet]).
#pragma once

#include "platform/GdiTypes.h"
#include "quillon/uikit/BaseUIOptDlg.h"

#include <array>
#include <string>

class CButtonEx;
class CColorButton;
class CFontPreviewCombo;
class CQuoteTable;
class MarketDirectory;
class QCheckBox;
class QComboBox;

class CQuoteOptDlg : public CBaseUIOptDlg {
  Q_OBJECT

 public:
  enum {
    IDD = 159,
    IDC_FONT_FACE = 1022,
    IDC_BOLD = 1023,
    IDC_ITALIC = 1024,
    IDC_FONT_SIZE = 1025,
    IDC_UNDERLINE = 1026,
    IDC_MARKET = 1028,
    IDC_CLASS = 1029,
    IDC_HLINE_COLOUR = 1014,
    IDC_VLINE_COLOUR = 1015,
    IDC_HLINES = 1042,
    IDC_VLINES = 1043,
  };
  // One colour button: its control and the scheme colour it stands for.
  struct ColourControl {
    int id;
    int scheme;
    const char* label;
  };
  // In the order the page stores them.
  static const std::array<ColourControl, 15> kColourControls;
  // Said when the default quote page cannot be written.
  static constexpr const char* kSaveBoardFailedText = "缺省报价页保存失败!";

  // The page configures the table of the view; the directory names the
  // markets and classes of the default quote page, whose choice goes to
  // the program folder's config.ini.
  CQuoteOptDlg(CFontColor& scheme, CQuoteTable* table, QWidget* view, const MarketDirectory& directory,
               std::string programFolder, QWidget* parent = nullptr);

  void OnInitDialog() override;
  void LoadSettings() override;
  void ApplyChanges() override;

  void OnGridLines();
  void OnBold() { ToggleStyle(bold_); }
  void OnUnderline() { ToggleStyle(underline_); }
  void OnItalic() { ToggleStyle(italic_); }
  void OnMarketChange();
  void OnClassChange() { OnBoardChosen(); }
  void FillMarketCombo();
  void FillClassCombo();
  // Writes the chosen board to config.ini; true also when there is no
  // choice to write.
  [[nodiscard]] bool SaveBoard();

  COLORREF GetColour(int id) const;
  void SetColour(int id, COLORREF colour);

 private:
  // Saves the board just chosen; a failure is told and the combos show the
  // stored board again.
  void OnBoardChosen();
  void ToggleStyle(CButtonEx* button);
  void EnableLineColours();
  std::string ConfigPath() const;

  CQuoteTable* table_;
  const MarketDirectory& directory_;
  std::string programFolder_;
  std::array<CColorButton*, 15> colourButtons_{};
  CFontPreviewCombo* face_ = nullptr;
  QComboBox* size_ = nullptr;
  CButtonEx* bold_ = nullptr;
  CButtonEx* underline_ = nullptr;
  CButtonEx* italic_ = nullptr;
  QComboBox* market_ = nullptr;
  QComboBox* class_ = nullptr;
  QCheckBox* hlines_ = nullptr;
  QCheckBox* vlines_ = nullptr;
};
