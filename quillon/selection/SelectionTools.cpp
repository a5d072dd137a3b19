/*
 * Keeps at most one window per tool through guarded pointers, which turn null when a window is
 * deleted. A dialog is made only while its pointer is null; Show then sets up the new one, or just
 * brings the existing one to the front.
 */
#include "quillon/selection/SelectionTools.h"

#include "quillon/selection/CwsjSelStkDlg.h"
#include "quillon/selection/FormuCndSelStkDlg.h"
#include "quillon/selection/FormuParamOptimizeDlg.h"

namespace selection {

CSelectionTools::CSelectionTools(MainFrameServices& frame, QWidget* parent, const RunDialog& run)
    : frame_(frame), parent_(parent), run_(run) {}

template <typename Dialog>
Dialog* CSelectionTools::Show(QPointer<Dialog>& dialog, Dialog* made) {
  if (!dialog) {
    dialog = made;
    // Refers to the frame's function instead of copying it, so a later replacement takes effect at
    // once; that function must outlive the dialogs.
    dialog->SetRunDialog([&run = run_](QDialog& shown) { return run(shown); });
  }
  dialog->show();
  dialog->raise();
  return dialog.data();
}

CFormuCndSelStkDlg* CSelectionTools::GetConditionSelection() const { return condition_.data(); }
CCwsjSelStkDlg* CSelectionTools::GetFinanceSelection() const { return finance_.data(); }
CFormuParamOptimizeDlg* CSelectionTools::GetParamOptimize() const { return optimise_.data(); }

CFormuCndSelStkDlg* CSelectionTools::ShowConditionSelection(CFormuEngine* engine) {
  // An open window keeps the engine it was made with.
  if (!engine) return nullptr;
  return Show(condition_, condition_ ? nullptr : new CFormuCndSelStkDlg(*engine, frame_, parent_));
}

CCwsjSelStkDlg* CSelectionTools::ShowFinanceSelection() {
  return Show(finance_, finance_ ? nullptr : new CCwsjSelStkDlg(frame_, parent_));
}

CFormuParamOptimizeDlg* CSelectionTools::ShowParamOptimize(CFormuEngine* engine) {
  if (!engine) return nullptr;
  return Show(optimise_, optimise_ ? nullptr : new CFormuParamOptimizeDlg(*engine, frame_, parent_));
}

}  // namespace selection
