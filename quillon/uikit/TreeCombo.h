// A combo box whose drop-down is a tree of items addressed by paths
// (a/b/c). The field shows the chosen item's own text; the tree drops down
// below the combo (above it near the bottom of the screen) in a popup. It
// replaces a placeholder control of a dialog and tells the dialog what
// happens through the standard combo-box codes (Notified).
#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

#include "quillon/uikit/ComboEdit.h"
#include "quillon/uikit/TreeDropList.h"

// Where the drop-down goes (screen coordinates): below the combo at its
// left edge; above it when it would pass the screen's bottom; aligned with
// the combo's right edge when it would pass the screen's right side.
QRect PlaceDropDown(const QRect& combo, QSize dropped, QSize screen);

class CTreeCombo : public QWidget, public TreeDropListOwner, public ComboEditOwner {
  Q_OBJECT

 public:
  // Combo-box notification codes.
  static constexpr int CBN_SELCHANGE = ::CBN_SELCHANGE;
  static constexpr int CBN_DBLCLK = ::CBN_DBLCLK;
  static constexpr int CBN_SETFOCUS = ::CBN_SETFOCUS;
  static constexpr int CBN_KILLFOCUS = ::CBN_KILLFOCUS;
  static constexpr int CBN_DROPDOWN = ::CBN_DROPDOWN;
  static constexpr int CBN_SELENDOK = ::CBN_SELENDOK;
  static constexpr int CBN_SELENDCANCEL = ::CBN_SELENDCANCEL;
  static constexpr int kDropButtonId = 4317;
  static constexpr int kEditId = 4318;

  explicit CTreeCombo(QWidget* parent = nullptr);
  ~CTreeCombo() override;

  // Takes the place of the dialog's control with that id (its place, size
  // and id); false when there is none.
  virtual bool CreateFromDlgItem(int id, QWidget* dialog);
  // Adds the path, creating the missing components; null for an empty one.
  QTreeWidgetItem* AddString(const QString& path);
  // The full path of the chosen item; empty when none.
  QString GetSelectedText() const;
  // Chooses the item of exactly that path and shows its text; a path that
  // does not exist clears the field and chooses nothing. Tells the dialog
  // CBN_SELCHANGE either way.
  QTreeWidgetItem* SelectString(const QString& path);
  bool GetDroppedState() const { return dropped_; }
  QString GetEditText() const;
  CTreeDropList& GetDropList() { return *list_; }
  QWidget* GetPopupFrame() const { return popup_; }

  // What the parts ask of the combo.
  void OnDropButton() override;
  void TakeSelection() override;
  void CancelSelection() override;
  void FocusNextAfter(bool forward) override;
  void Notify(int code) override;
  bool HasFocusWithin() const override;

 signals:
  // A combo-box code, with the combo's control id.
  void Notified(int controlId, int code);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  class DropButton;
  void DropDown();
  void OnListClosed();
  void CloseList();

  QWidget* popup_;
  CTreeDropList* list_;
  CComboEdit* edit_;
  DropButton* button_;
  QString savedPath_;
  int droppedWidth_ = 200;
  int droppedHeight_ = 200;
  bool dropped_ = false;
  bool closing_ = false;
};
