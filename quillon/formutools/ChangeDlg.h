// "公式编辑": the edit dialog of one formula, for a new formula of a type
// (modes 1-4) or a stored one (modes 5-8). It edits the name, description,
// the display settings of an indicator, sixteen parameter rows (four to a
// page under the tabs "1" to "4"), the formula text and, through its help
// dialog, the usage help; it test-compiles the text and, on "确认", puts
// the new formula into the store.
#pragma once

#include "quillon/formula/ChangeForm.h"

#include <QDialog>

#include <array>

class CFormuEngine;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabBar;

namespace Formuate {

class CFormu;

// What the edit dialog asks of the formula list it was opened from: to
// take the new formula, or to put it in the place of the one it was made
// from; each false when the store refuses.
class CFormuListOwner {
 public:
  virtual ~CFormuListOwner() = default;
  virtual bool InsertFormu(int32_t type, std::unique_ptr<CFormu> formula) = 0;
  virtual bool ReplaceFormu(int32_t type, const CFormu* old, std::unique_ptr<CFormu> formula) = 0;
};

class CChangeDlg : public QDialog {
  Q_OBJECT

 public:
  enum {
    IDD = 20137,
    IDC_NAME = 21016,
    IDC_DESCRIPTION = 21017,
    IDC_MAIN_CHART = 21007,
    IDC_OWN_PANE = 21008,
    IDC_AXIS_AUTO = 21009,
    IDC_AXIS_MANUAL = 21010,
    IDC_AXIS_HINT = 21011,
    IDC_AXIS_TEXT = 21012,
    IDC_AXIS_GROUP = 21013,
    IDC_HELP = 21015,
    IDC_SOURCE = 21027,
    IDC_TEST = 21043,
    IDC_PAGES = 21044,
    IDC_RESULT = 21045,
  };
  // The controls of the shown rows, row by row: name, minimum, maximum,
  // default, step.
  static constexpr std::array<std::array<int, 5>, 4> kRowIds = {{{21022, 21023, 21024, 21025, 21026},
                                                                 {21028, 21029, 21030, 21031, 21032},
                                                                 {21033, 21034, 21035, 21036, 21037},
                                                                 {21038, 21039, 21040, 21041, 21042}}};

  // list: the formula manager it was opened from, or null; formula: the
  // stored formula to modify (modes 5-8), or null.
  CChangeDlg(CFormuEngine& engine, int32_t mode, CFormuListOwner* list, CFormu* formula, QWidget* parent = nullptr);

  // Checks the shown page and stores it; false (the message shown) when the
  // check fails.
  bool SavePage(int page);
  void LoadPage(int page);
  std::unique_ptr<CFormu> BuildFormu() const { return form_.BuildFormu(); }
  bool IsModified() const;
  void OnTestFormula();
  void OnHelp();
  void accept() override;

  int GetPage() const { return page_; }
  const ChangeForm& GetForm() const { return form_; }
  QLabel* GetResultLine() const { return result_; }
  QPlainTextEdit* GetSourceEdit() const { return source_; }

 private:
  struct RowEdits {
    QLineEdit* name;
    QLineEdit* minimum;
    QLineEdit* maximum;
    QLineEdit* defaultValue;
    QLineEdit* step;
  };

  // Reads the texts and choices of the controls into the form.
  void ReadControls(ChangeForm& form) const;
  ChangeForm::Page ReadShownRows() const;
  bool Validate();
  void OnPageChange(int page);
  void EnableAxisControls();
  void InitDialog();
  // Compiles the built formula in the form's type; shows the engine's error
  // in a message box and returns false when it does not compile.
  bool CompileForStore(CFormu& formula);

  CFormuEngine& engine_;
  ChangeForm form_;
  ChangeForm initial_;  // the form as the dialog opened, to tell a change
  CFormuListOwner* list_;
  CFormu* formula_;
  // Set while the store holds the dialog's formula but the formula file
  // does not: the save failed and the dialog stayed open.
  bool storedUnsaved_ = false;
  bool modified_ = false;
  int page_ = 0;

  QLineEdit* name_;
  QLineEdit* description_;
  QRadioButton* ownPane_;
  QRadioButton* mainChart_;
  QRadioButton* axisAuto_;
  QRadioButton* axisManual_;
  QLineEdit* axisText_;
  QTabBar* pages_;
  std::array<RowEdits, ChangeForm::kRowsPerPage> rows_;
  QPlainTextEdit* source_;
  QLabel* result_;
};

}  // namespace Formuate
