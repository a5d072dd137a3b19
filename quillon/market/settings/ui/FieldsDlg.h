// Base of the small dialogs that edit one record in a column of labelled
// fields with "确定(&O)" and "取消(C)" below: the caller fills the fields'
// members, OnInitDialog shows them when the dialog is first shown, and
// OnOK reads them back.
#pragma once

#include <QDialog>

#include <string>

class QFormLayout;
class QLineEdit;

// Shown when an address is not a host name or IPv4 address, or the port is
// outside 1 to 65535.
inline constexpr char kBadAddressText[] = "请输入正确的地址和端口(1-65535)!";

class CFieldsDlg : public QDialog {
  Q_OBJECT

 public:
  CFieldsDlg(const char* caption, QWidget* parent);

  virtual void OnOK() = 0;

 protected:
  void showEvent(QShowEvent* event) override;
  virtual void OnInitDialog() = 0;

  // A labelled edit box with the control id; a port box takes 0 to 65535.
  QLineEdit* AddEdit(const char* label, int id);
  QLineEdit* AddPortEdit(const char* label, int id);
  void AddRow(const char* label, QWidget* field);
  // False, after telling the user, when the host or port cannot be
  // connected to.
  bool CheckAddress(const std::string& host, int port);

 private:
  QFormLayout* m_Form = nullptr;  // owned by the dialog's widget tree
  bool m_bInitialised = false;
};
