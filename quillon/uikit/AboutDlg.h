// The about box: the product name, the data version that the last upgrade
// wrote into version.ini beside the program's own build number, the
// firm's department line and where to send error reports.
#pragma once

#include <QDialog>

#include <string>

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 100, IDC_VERSION = 1132, IDC_PRODUCT = 1130, IDC_DEPARTMENT = 1131, IDC_FEEDBACK = 1133 };

  // `versionIni` is the upgrade list whose [Version] version is shown;
  // `feedbackAddress` the contact the installation configured (may be
  // empty).
  CAboutDlg(int programVersion, const std::string& versionIni, const std::string& feedbackAddress,
            QWidget* parent = nullptr);

  // "%d (%d)": the version.ini number (0 when missing), the program's.
  static std::string VersionText(int programVersion, const std::string& versionIni);
};
