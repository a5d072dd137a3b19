// The read-only text field of a CTreeCombo: it shows the chosen item's own
// text, takes no typing, and turns a click into a click on the combo's drop
// button.
#pragma once

#include <QLineEdit>

// What the field asks of its combo.
class ComboEditOwner {
 public:
  virtual ~ComboEditOwner() = default;
  virtual void OnDropButton() = 0;
  // The combo, its field or its drop button has the focus.
  virtual bool HasFocusWithin() const = 0;
};

class CComboEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit CComboEdit(ComboEditOwner* owner, QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ComboEditOwner* owner_;
};
