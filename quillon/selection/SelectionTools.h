// The main frame's three modeless selection tools: each made on its
// command the first time and shown again while its window exists; a
// closed window deletes itself and is forgotten.
#pragma once

#include "quillon/selection/ToolParts.h"

#include <QPointer>

class CFormuEngine;
class MainFrameServices;

namespace selection {

class CCwsjSelStkDlg;
class CFormuCndSelStkDlg;
class CFormuParamOptimizeDlg;

class CSelectionTools {
 public:
  // The dialogs are the parent's children; `run` runs the modal dialogs
  // they open (the frame's, which a test may replace at any time).
  CSelectionTools(MainFrameServices& frame, QWidget* parent, const RunDialog& run);

  // Nothing without a formula engine.
  CFormuCndSelStkDlg* ShowConditionSelection(CFormuEngine* engine);
  CCwsjSelStkDlg* ShowFinanceSelection();
  CFormuParamOptimizeDlg* ShowParamOptimize(CFormuEngine* engine);

  // The open windows; null when closed or never made.
  CFormuCndSelStkDlg* GetConditionSelection() const;
  CCwsjSelStkDlg* GetFinanceSelection() const;
  CFormuParamOptimizeDlg* GetParamOptimize() const;

 private:
  template <typename Dialog>
  Dialog* Show(QPointer<Dialog>& dialog, Dialog* made);

  MainFrameServices& frame_;
  QWidget* parent_;
  const RunDialog& run_;
  QPointer<CFormuCndSelStkDlg> condition_;
  QPointer<CCwsjSelStkDlg> finance_;
  QPointer<CFormuParamOptimizeDlg> optimise_;
};

}  // namespace selection
