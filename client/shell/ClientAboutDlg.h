// The about box of the trading client (dialog 100): the program's name,
// its version text (control 1021), OK (1) and "风险揭示" (1019), which opens
// the firm's risk disclosure page.
#pragma once

#include <string>

#include <QDialog>

class CClientAboutDlg : public QDialog {
  Q_OBJECT

 public:
  // versionText: the client's local version text, as the main frame builds it.
  explicit CClientAboutDlg(const std::string& versionText, QWidget* parent = nullptr);
};
