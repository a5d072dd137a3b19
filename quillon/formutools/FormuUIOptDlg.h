// "指标画线设置": the sixteen indicator line colours of the colour scheme,
// the colours in which the K-line chart draws indicator lines. A page of
// the K-line screen's option sheet; it shows the current scheme's name but
// does not choose, save or delete schemes.
#pragma once

#include "quillon/uikit/BaseUIOptDlg.h"

class CFormuUIOptDlg : public CBaseUIOptDlg {
  Q_OBJECT

 public:
  enum { IDD = 234, IDC_FIRST_LINE = 1015 };
  static constexpr int kLines = 16;

  // Line k (1-16) uses button 1014 + k and scheme colour 11 + k for lines
  // 1-10, 55 + k for lines 11-16.
  static int SchemeColourOfLine(int line) { return line <= 10 ? 11 + line : 55 + line; }

  // view: the window whose display the page configures.
  CFormuUIOptDlg(CFontColor& scheme, QWidget* view, QWidget* parent = nullptr);

  void OnInitDialog() override;
};
