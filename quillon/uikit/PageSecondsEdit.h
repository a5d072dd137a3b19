// The edit of the option pages "每隔       秒自动翻页.": an automatic
// page-turn interval of 0 (off) or 10 to 1000 seconds. 1 to 9 seconds are
// refused with a message and the former value is shown again.
#pragma once

#include <QLineEdit>

class QBoxLayout;

class CPageSecondsEdit : public QLineEdit {
  Q_OBJECT

 public:
  enum { IDC_PAGE_SECONDS = 1121 };
  static constexpr int kMinSeconds = 10;
  static constexpr int kMaxSeconds = 1000;

  explicit CPageSecondsEdit(QWidget* parent = nullptr);
  // The edit with its caption "每隔       秒自动翻页." as a row of the
  // page's layout, both hidden.
  static CPageSecondsEdit* AddHidden(QWidget* page, QBoxLayout* layout);

  // Shows the value and keeps it as the one to put back.
  void SetSeconds(int seconds);
  // The value typed; false after refusing 1 to 9 seconds.
  bool ReadSeconds(int& seconds);

 private:
  int kept_ = 0;
};
