// The display option pages and the sheet that holds them. A page edits
// part of the colour and font scheme: it offers the named schemes (combo
// 1034 with "系统默认" and the stored ones, "另保存为" 1032, "删除" 1033)
// and the apply cycle, in which the page first stores its values into the
// scheme and the base then refreshes the cached values, marks the page
// modified and repaints the window it configures.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

class QComboBox;
class QTabWidget;

class CBaseUIOptDlg : public QWidget {
  Q_OBJECT

 public:
  enum { IDC_SAVE_AS = 1032, IDC_DELETE = 1033, IDC_SCHEME = 1034 };

  // view: the window whose display the page configures.
  CBaseUIOptDlg(int dialogId, QWidget* view, QWidget* parent = nullptr);

  int GetDialogId() const { return dialogId_; }
  // Fills the scheme combo and selects the current scheme.
  virtual void OnInitDialog();
  // Pages store their colours and fonts first, then call the base.
  virtual void ApplyChanges();
  // Loads the page's controls from the scheme.
  virtual void LoadSettings() {}
  bool IsModified() const { return modified_; }
  QComboBox* GetSchemeCombo() const { return schemes_; }

  // The scheme chosen in the combo becomes the current one.
  void OnSchemeChange();
  // Stores the scheme under a name the user gives.
  void OnSaveAs();
  // Deletes the stored scheme chosen in the combo.
  void OnDelete();

 protected:
  // Asks the new scheme's name; false when the user cancels.
  virtual bool AskSchemeName(std::string& name);
  QWidget* GetView() const { return view_.data(); }

 private:
  void FillSchemes();

  int dialogId_;
  QPointer<QWidget> view_;
  QComboBox* schemes_ = nullptr;  // owned by the page
  bool modified_ = false;
};

// A modeless sheet of option pages; it owns its pages. When its window
// goes it tells its owner, which forgets it.
class COptPropSheet : public QDialog {
  Q_OBJECT

 public:
  COptPropSheet(const std::string& caption, QWidget* owner);
  ~COptPropSheet() override;

  // Adds the page under its title; the sheet takes it.
  void AddPage(CBaseUIOptDlg* page, const std::string& title);
  int GetPageCount() const;
  CBaseUIOptDlg* GetPage(int index) const;
  // Called once when the sheet's window is destroyed.
  void SetOnClosed(std::function<void()> closed) { closed_ = std::move(closed); }

 private:
  QTabWidget* pages_ = nullptr;  // owned by the sheet
  std::function<void()> closed_;
};
