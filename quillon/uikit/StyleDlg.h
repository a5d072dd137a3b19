// "界面风格", the modeless scheme chooser of the main frame: a list of
// "系统默认" and the stored schemes that is always open; choosing one makes
// it current and redraws the configured window, every view and the
// status bars. The dialog deletes itself when its window is closed.
#pragma once

#include <QDialog>
#include <QPointer>

class CFontColor;
class QListWidget;

class CStyleDlg : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 182, IDC_SCHEMES = 1003, IDC_EXIT = 1 };

  // scheme: the program's scheme, which takes the choice; view: the window
  // redrawn after a choice; parent: the frame.
  CStyleDlg(CFontColor& scheme, QWidget* view, QWidget* parent);

  QListWidget* GetSchemeList() const { return schemes_; }
  // The chosen scheme becomes current.
  void OnSelectScheme();

 private:
  void FillSchemes();

  CFontColor& scheme_;
  QPointer<QWidget> view_;
  QListWidget* schemes_ = nullptr;  // owned by the dialog
};
