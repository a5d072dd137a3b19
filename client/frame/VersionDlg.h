// "查看版本": the client's local version and a link to the download page.
// In notice mode (a newer version on the server) it says so under the
// caller's title; the mode ends with the dialog's set-up.
#pragma once

#include <string>

#include <QDialog>

class CLinkLabel;
class QLabel;

class CVersionDlg : public QDialog {
 public:
  // Texts as UTF-8.
  CVersionDlg(const std::string& localVersion, const std::string& downloadPage, QWidget* parent = nullptr);

  // Set by the caller before the dialog runs.
  bool m_bNoticeMode = false;
  std::string m_strTitle;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Initialise();

  std::string localVersion_;
  QLabel* version_;
  CLinkLabel* link_;
};
