// One trade site of the settings ("增加主站" / "修改主站"): name, address
// and port of a site handed in, given back on OK. Empty fields and a port
// outside 1 to 65535 are refused.
#pragma once

#include <QDialog>

#include "common/ServerList.h"

class QLabel;
class QLineEdit;

namespace tradegw {

class CModifyIpDlg : public QDialog {
 public:
  // `site` null: add mode.
  CModifyIpDlg(const TradeEntryRecord* site, QWidget* parent = nullptr);
  const TradeEntryRecord& Site() const { return site_; }
  void accept() override;

 private:
  TradeEntryRecord site_{};
  QLineEdit* name_;
  QLineEdit* host_;
  QLineEdit* port_;
  QLabel* prompt_;
};

}  // namespace tradegw
