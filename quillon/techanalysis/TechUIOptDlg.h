// The display page of the K-line screen's option sheet: twelve colours and
// three fonts of the current colour scheme (indicator names, axis texts,
// cursor texts). Every change goes into the scheme at once and the views
// repaint.
#pragma once

#include <QWidget>

class CColorButton;
class CFontPreviewCombo;
class CTechAnaView;
class QComboBox;
class QPushButton;

class CTechUIOptDlg : public QWidget {
  Q_OBJECT

 public:
  CTechUIOptDlg(CTechAnaView& view, QWidget* parent = nullptr);

  // The controls from the scheme.
  void LoadSettings();
  // The scheme from the controls; a font row without a face or size
  // leaves its font as it is.
  void ApplyChanges();

 private:
  struct FontRow {
    CFontPreviewCombo* face;
    QComboBox* size;
    QPushButton* bold;
    QPushButton* underline;
    QPushButton* italic;
    int schemeFont;
  };

  CTechAnaView& view_;
  CColorButton* colours_[12];
  FontRow fonts_[3];
  bool loading_ = false;
};
