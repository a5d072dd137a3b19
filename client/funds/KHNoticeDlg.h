// The fund account opening's notice and risk disclosure: the program's
// page KH.htm above the customer's statement, "我接受" (OK) and "不接受"
// (Cancel). The page is shown without scripts or network loads.
#pragma once

#include <string>

#include <QDialog>

class QLabel;
class QPushButton;

namespace services {
class CHtmlCtrl;
}

namespace funds {

class CKHNoticeDlg : public QDialog {
 public:
  static constexpr char kPageFile[] = "KH.htm";
  static constexpr int kHtmlId = 1183;
  static constexpr int kStatementId = 1069;

  // page: the account-opening page it covers, or null; skinned: the
  // buttons in the skinned look.
  CKHNoticeDlg(QWidget* page, const std::string& programFolder, bool skinned = false);

  services::CHtmlCtrl& Html() const { return *html_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  services::CHtmlCtrl* html_;
  QLabel* statement_;
  QPushButton* accept_;
  QPushButton* decline_;
};

}  // namespace funds
