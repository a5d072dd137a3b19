// The error report shown after the program failed: a fixed line asking the
// user to contact the branch, the report text, a button that copies the
// report to the clipboard and one that closes the box.
#pragma once

#include <QDialog>

#include <string>

class QTextEdit;

class CErrorCaptureDialog : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 293, IDC_REPORT = 1198, IDC_COPY = 1002 };

  explicit CErrorCaptureDialog(QWidget* parent = nullptr);

  void SetReportText(const std::string& text);
  const std::string& GetReportText() const { return m_strReport; }

  // Puts the report on the clipboard as plain text.
  void OnCopy();

 private:
  std::string m_strReport;
  QTextEdit* m_Report = nullptr;  // owned by the dialog's widget tree
};
