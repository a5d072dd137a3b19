// "界面设置", the information window's page: the colours of the table
// captions, times, table texts and information texts, and the fonts of
// the table texts and the information texts.
#pragma once

#include "quillon/uikit/BaseUIOptDlg.h"

class CInfoUIOptDlg : public CBaseUIOptDlg {
  Q_OBJECT

 public:
  enum { IDD = 190 };

  CInfoUIOptDlg(CFontColor& scheme, QWidget* view, QWidget* parent = nullptr);

  void OnInitDialog() override;
};
