// The confirmation of an order before it is sent: the order's summary, a
// picture and a title by kind (1 buy, 2 sell, 3 cancel); OK or Cancel. It
// opens with the focus on 是, so Y or N alone answers, as Alt and the
// letter do.
#pragma once

#include <QDialog>

#include <string>

class QLabel;

class COrderConfirmDlg : public QDialog {
 public:
  enum Kind { kBuy = 1, kSell = 2, kCancel = 3 };

  explicit COrderConfirmDlg(QWidget* parent = nullptr, bool skinned = false);

  void SetKind(int kind) { kind_ = kind; }
  void SetText(const std::string& text) { text_ = text; }
  // Applies kind and text; exec() calls it, tests call it directly.
  void OnInitDialog();
  int exec() override;
  // The picture's bitmap number (255 buy, 254 sell, 256 cancel).
  int PictureId() const { return pictureId_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int kind_ = kBuy;
  int pictureId_ = 255;
  std::string text_;
  QLabel* picture_;
  QLabel* summary_;
};
