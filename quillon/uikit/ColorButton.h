// A push button that edits one colour: it shows the colour as a swatch with
// a drop-down arrow and, when clicked, drops down a CColourPopup below
// itself. It tells its dialog of every step through its signals, each with
// the colour and the button's control id, emitted at once (not queued).
#pragma once

#include <QPointer>
#include <QPushButton>

#include "platform/GdiTypes.h"
#include "quillon/uikit/ColourPalette.h"
#include "quillon/uikit/ColourPopup.h"

class CColorButton : public QPushButton, public ColourPopupOwner {
  Q_OBJECT

 public:
  explicit CColorButton(QWidget* parent = nullptr);
  // An open popup closes with the button.
  ~CColorButton() override;

  COLORREF GetColor() const { return colour_; }
  // Stores the colour and redraws the button at once.
  void SetColor(COLORREF colour);
  // The colour drawn while the colour is CLR_DEFAULT.
  COLORREF GetDefaultColor() const { return defaultColour_; }
  void SetTrackSelection(bool track) { trackSelection_ = track; }
  bool IsPopupOpen() const { return popupOpen_; }
  CColourPopup* GetPopup() const { return popup_.data(); }
  // The colour the swatch shows now.
  COLORREF GetSwatchColor() const { return colour_ == CLR_DEFAULT ? defaultColour_ : colour_; }

  // ColourPopupOwner.
  void OnPopupSelChange(COLORREF colour) override;
  void OnPopupSelEndOk(COLORREF colour) override;
  void OnPopupSelEndCancel(COLORREF colour) override;

 signals:
  void SelChange(COLORREF colour, int controlId);
  void DropDown(COLORREF colour, int controlId);
  void CloseUp(COLORREF colour, int controlId);
  void SelEndOk(COLORREF colour, int controlId);
  void SelEndCancel(COLORREF colour, int controlId);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OpenPopup();
  int Id() const;

  COLORREF colour_ = CLR_DEFAULT;
  COLORREF defaultColour_;
  QString defaultText_;
  QString customText_;
  bool popupOpen_ = false;
  bool trackSelection_ = true;
  QPointer<CColourPopup> popup_;
};
