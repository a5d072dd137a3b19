// The text field of the chart's text tool: an edit in the scheme's
// background and text colours that widens with its text, limited to 50
// characters. Enter and Escape finish or cancel the text in the view that
// holds it.
#pragma once

#include <QLineEdit>

#include "platform/GdiTypes.h"

class CFontColor;

// What the view holding the edit does with Enter and Escape.
class EditExOwner {
 public:
  virtual ~EditExOwner() = default;
  virtual void OnPaintDone() = 0;
  virtual void OnPaintCancel() = 0;
};

class CEditEx : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kTextLimit = 50;

  // The owner, when given, hears Enter and Escape. The colours are the
  // scheme's when the edit is made.
  CEditEx(CFontColor& scheme, QWidget* parent, EditExOwner* owner = nullptr);

  // Replaces the text colour, repainting at once when asked; the old one.
  COLORREF SetTextColor(COLORREF colour, bool update);
  COLORREF GetBkColor() const { return background_; }
  // The window exists and is marked visible.
  bool IsShown() const { return !isHidden(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ApplyColours();
  void Widen();

  EditExOwner* owner_;
  COLORREF background_;
  COLORREF text_;
};
