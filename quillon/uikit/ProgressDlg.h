// A modeless progress dialog: a caption, a status line (control 1055) and
// a progress bar (control 1054) with a kept step.
//
// The pattern every dialog follows: the Qt class builds its controls in the
// constructor, gives each the numeric id of its dialog template as the
// "ctrlId" property (platform::FindControl), fills them in OnInitDialog,
// and turns button commands into OnOK / OnCancel.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;

class CProgressDlg : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 181, IDC_PROGRESS = 1054, IDC_STATUS = 1055 };

  CProgressDlg(const std::string& caption, const std::string& text, QWidget* parent = nullptr);
  ~CProgressDlg() override;

  void SetRange(int lower, int upper);
  void SetPos(int position);
  void SetStep(int step);
  int GetStep() const { return m_nStep; }
  // Moves the bar on by the step (back to the start past the end) and
  // gives the dialog the focus.
  void StepIt();
  void SetStatus(const std::string& text);

 protected:
  void OnInitDialog();

 private:
  std::string m_strCaption;
  std::string m_strText;
  // Child widgets, owned by the dialog's widget tree.
  QProgressBar* m_Progress;
  QLabel* m_Status;
  std::int16_t m_nStep = 1;
};
