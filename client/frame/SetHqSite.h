// "选择行情站点", the last page of the main frame's settings sheet: picks
// the analysis program's quote site that the order pages connect to. The
// choice is stored at once and stays even when the sheet is cancelled.
#pragma once

#include <QWidget>

#include "client/frame/QuoteSiteChoice.h"

class QLabel;

class CSetHqSite : public QWidget {
 public:
  CSetHqSite(frame::QuoteSiteAccess access, QWidget* parent);

  void OnSelectQuoteSite();

 private:
  frame::QuoteSiteAccess access_;
  QLabel* note_;
};
