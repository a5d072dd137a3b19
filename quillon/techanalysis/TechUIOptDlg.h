// The display page of the K-line screen's option sheet: twelve colours and
// three fonts of the colour scheme the screen draws with (indicator names,
// axis texts, cursor texts). Every change goes into the scheme at once and the views
// repaint.
#pragma once

#include "quillon/uikit/BaseUIOptDlg.h"

class CColorButton;
class CFontPreviewCombo;
class CTechOptionOwner;
class QComboBox;
class QPushButton;

class CTechUIOptDlg : public CBaseUIOptDlg {
  Q_OBJECT

 public:
  // scheme: the scheme the K-line screen draws with, which the page edits;
  // view: the K-line screen's window, repainted after each change.
  CTechUIOptDlg(CFontColor& scheme, CTechOptionOwner& owner, QWidget* view, QWidget* parent = nullptr);

  // The scheme combo, then the controls from the scheme.
  void OnInitDialog() override;
  // The controls from the scheme.
  void LoadSettings() override;
  // The scheme from the controls; a font row without a face or size
  // leaves its font as it is.
  void ApplyChanges() override;

 private:
  struct FontRow {
    CFontPreviewCombo* face;
    QComboBox* size;
    QPushButton* bold;
    QPushButton* underline;
    QPushButton* italic;
    int schemeFont;
  };

  CTechOptionOwner& view_;
  CColorButton* colours_[12];
  FontRow fonts_[3];
  bool loading_ = false;
};
