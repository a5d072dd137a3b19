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

  // Set by the caller before the dialog runs: the notice of a newer
  // version under the title (an empty title keeps the dialog's own).
  void SetNoticeMode(const std::string& title) {
    noticeMode_ = true;
    title_ = title;
  }
  bool NoticeMode() const { return noticeMode_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Initialise();

  std::string localVersion_;
  bool noticeMode_ = false;
  std::string title_;
  QLabel* version_;
  CLinkLabel* link_;
};
