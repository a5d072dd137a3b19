// The read-only text field of a CTreeCombo: it shows the chosen item's own
// text, takes no typing, and turns a click into a click on the combo's drop
// button.
#pragma once

#include <QLineEdit>

class CTreeCombo;

class CComboEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit CComboEdit(CTreeCombo* owner, QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  CTreeCombo* owner_;
};
