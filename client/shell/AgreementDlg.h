// The regular-investment plan agreement, shown before a new plan is
// entered: the agreement page above the question whether the customer
// agrees, "我同意" (OK) and "我不同意" (Cancel). It lies over the page that
// opened it. The page is the program's file DT.htm (in the ANSI code
// page); it is shown as a document, its links lead nowhere.
#pragma once

#include <string>

#include <QDialog>

class QLabel;
class QPushButton;
class QTextBrowser;

class CAgreementDlg : public QDialog {
 public:
  static constexpr char kPageFile[] = "DT.htm";

  // page: the regular-investment page it lies over, or null; skinMode 1
  // gives the buttons their pictures from the program's uires folder.
  CAgreementDlg(QWidget* page, const std::string& programFolder, int skinMode);

  QTextBrowser* Html() const { return html_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* question_;
  QPushButton* accept_;
  QPushButton* decline_;
  QTextBrowser* html_;
};
