// The soft key pad of both programs: ten digit keys in a shuffled order,
// "删除", "退格" and a read-only password field, so that a password can be
// entered by mouse. It opens at the position the caller sets, kept within
// the screen. After OK, Input() holds the entered text.
#pragma once

#include <QDialog>
#include <QPoint>

#include "common/KeyPadInput.h"
#include "common/QmvButton.h"

class QLineEdit;
class QPushButton;

class CKeyPad : public QDialog {
 public:
  // The control numbers of the analysis program's dialog or the trading
  // client's.
  enum class Variant { Analysis, TradingClient };

  // look: of its buttons (the trading client's skin look in skin mode).
  explicit CKeyPad(QWidget* parent = nullptr, Variant variant = Variant::TradingClient,
                   UI::QmvLook look = UI::QmvLook::Standard);

  void SetMaxLength(int length);
  void SetTitle(const QString& title);
  void SetPosition(QPoint topLeft) { position_ = topLeft; }
  QString Input() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Refresh();

  KeyPadInput input_;
  QLineEdit* field_;
  QPushButton* ok_;
  QPoint position_;
};
