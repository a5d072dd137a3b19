// A one-line input dialog: a label (control 1033), an edit box (1013) and
// OK and Cancel. An input that is empty once trimmed is refused with a
// message box and the dialog stays open.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;

class CInputDlg : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 140, IDC_INPUT = 1013, IDC_LABEL = 1033 };

  // Caption "请输入", label "名称:".
  explicit CInputDlg(QWidget* parent = nullptr);
  // Without a caption, caption and label stay empty.
  CInputDlg(const char* caption, const char* label, QWidget* parent = nullptr);

  std::string GetText() const { return m_strText; }
  // The text the edit box starts with.
  void SetText(const std::string& text);

  void OnOK();

 protected:
  void OnInitDialog();

 private:
  void Build();

  std::string m_strText;
  std::string m_strLabel;
  std::string m_strCaption;
  // Child widgets, owned by the dialog's widget tree.
  QLineEdit* m_Edit = nullptr;
  QLabel* m_Label = nullptr;
};
