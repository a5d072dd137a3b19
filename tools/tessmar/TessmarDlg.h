// The setup tool's dialog: the user picks the branch office where the
// account was opened and the network provider; OK writes the quote site
// and branch that belong to that choice.
#pragma once

#include "tools/tessmar/TessmarSetup.h"

#include <QDialog>

class QButtonGroup;
class QListWidget;

class CTessmarDlg : public QDialog {
  Q_OBJECT

 public:
  // Control ids of the dialog.
  enum { IDC_TELECOM = 1001, IDC_NETCOM = 1002, IDC_SITE_LIST = 1000 };

  // Builds the dialog and opens it: seeds the registry from the built-in
  // text, fills the branch list and writes TrojCheckVersion for the mode.
  explicit CTessmarDlg(tessmar::TessmarMode mode, QWidget* parent = nullptr);

  // The provider radio group: 0 "电信", 1 "网通".
  int Provider() const;

  // The About box, offered by the dialog's context menu (Qt has no system
  // menu to add the entry to).
  void ShowAbout();

  // False when the registry did not take what the opening wrote, or the
  // choice of the last OK: the tool then ends with exit code 1.
  bool Complete() const { return seeded_ && choiceWritten_; }

 public slots:
  // Writes the choice, then closes the dialog. When the registry does not
  // take it, the dialog stays open with the choice, and says so unless the
  // registry's refusal was told before (as the dialog opened).
  void accept() override;

 private:
  void OnInitDialog();
  void FillSiteList();
  void TellWriteFailed();

  tessmar::TessmarMode mode_;
  bool seeded_ = true;
  bool choiceWritten_ = true;
  bool toldWriteFailed_ = false;
  // Owned by the dialog's widget tree.
  QButtonGroup* providers_;
  QListWidget* siteList_;
};
