/*
 * Builds the formula edit dialog and moves its input between the controls, the form and the
 * formula store. The form holds the parameters of all pages while the row edits show one page, so
 * SavePage has to run before another page is loaded or a formula is built. Testing and accepting
 * both go through SavePage, BuildFormu and the engine's test compile. Accepting a change then
 * hands the formula to the list or the store and writes the formula file, and the dialog closes
 * only when both succeed.
 */
#include "quillon/formutools/ChangeDlg.h"

#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/formutools/EditText.h"
#include "quillon/formutools/FormuSave.h"
#include "quillon/formutools/HelpDlg.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

namespace Formuate {

namespace {

constexpr int kMaxName = 30;

// Hands the control back with its own type, so that creating it, giving it an id and keeping the
// pointer fit in one expression.
template <typename T>
T* WithId(T* control, int id) {
  platform::SetControlId(control, id);
  return control;
}

QString Text(const std::string& text) { return QString::fromStdString(text); }
std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }
// Seven significant digits hide the noise of widening a float: 0.1f shows as 0.1, not as
// 0.1000000015.
QString Number(float value) { return QString::number(static_cast<double>(value), 'g', 7); }
// Text that is no number, an empty edit included, reads as 0.
float NumberOf(const QLineEdit* edit) { return edit->text().toFloat(); }

}  // namespace

// Creates the controls, lays them out, connects them and lets InitDialog fill them last. The
// connected signals report clicks, which setChecked and setCurrentIndex do not emit, so filling
// the controls neither marks the dialog modified nor starts a page change.
CChangeDlg::CChangeDlg(CFormuEngine& engine, int32_t mode, CFormuListOwner* list, CFormu* formula, QWidget* parent)
    : QDialog(parent), engine_(engine), form_(mode), initial_(mode), list_(list), formula_(formula) {
  name_ = WithId(new QLineEdit(this), IDC_NAME);
  name_->setMaxLength(kMaxName);
  description_ = WithId(new QLineEdit(this), IDC_DESCRIPTION);
  ownPane_ = WithId(new QRadioButton(QStringLiteral("副图"), this), IDC_OWN_PANE);
  mainChart_ = WithId(new QRadioButton(QStringLiteral("主图同绘"), this), IDC_MAIN_CHART);
  auto* axisGroup = WithId(new QGroupBox(QStringLiteral("坐标"), this), IDC_AXIS_GROUP);
  axisAuto_ = WithId(new QRadioButton(QStringLiteral("自动"), axisGroup), IDC_AXIS_AUTO);
  axisManual_ = WithId(new QRadioButton(QStringLiteral("手动"), axisGroup), IDC_AXIS_MANUAL);
  axisText_ = WithId(new QLineEdit(axisGroup), IDC_AXIS_TEXT);
  auto* axisHint = WithId(new QLabel(QStringLiteral("手动输入以分号分隔，从小到大最多7个"), axisGroup), IDC_AXIS_HINT);
  auto* axisLayout = new QGridLayout(axisGroup);
  axisLayout->addWidget(axisAuto_, 0, 0);
  axisLayout->addWidget(axisManual_, 0, 1);
  axisLayout->addWidget(axisText_, 0, 2);
  axisLayout->addWidget(axisHint, 1, 0, 1, 3);
  // The two pairs of choices are separate groups of radio buttons.
  auto* drawGroup = new QWidget(this);
  auto* drawLayout = new QHBoxLayout(drawGroup);
  drawLayout->setContentsMargins(0, 0, 0, 0);
  // Adding the buttons to this layout makes drawGroup their parent. Qt keeps radio buttons
  // exclusive among siblings, so this pair excludes each other without touching the axis pair,
  // whose parent is axisGroup.
  drawLayout->addWidget(ownPane_);
  drawLayout->addWidget(mainChart_);

  pages_ = WithId(new QTabBar(this), IDC_PAGES);
  for (const char* tab : {"1", "2", "3", "4"}) pages_->addTab(QString::fromLatin1(tab));
  auto* rowGrid = new QGridLayout;
  const char* const headings[5] = {"参数名", "最小值", "最大值", "缺省值", "步长"};
  for (int c = 0; c < 5; ++c) rowGrid->addWidget(new QLabel(QString::fromUtf8(headings[c]), this), 0, c);
  for (int r = 0; r < ChangeForm::kRowsPerPage; ++r) {
    const auto& ids = kRowIds[static_cast<size_t>(r)];
    RowEdits& row = rows_[static_cast<size_t>(r)];
    // The ids are taken in the order of kRowIds, which is also the order of the RowEdits members:
    // the default comes before the step.
    row = {WithId(new QLineEdit(this), ids[0]), WithId(new QLineEdit(this), ids[1]), WithId(new QLineEdit(this), ids[2]),
           WithId(new QLineEdit(this), ids[3]), WithId(new QLineEdit(this), ids[4])};
    row.name->setMaxLength(CParam::kMaxNameLength);
    QLineEdit* const numbers[4] = {row.minimum, row.maximum, row.defaultValue, row.step};
    // The validator limits what can be typed, but an edit may still be empty or hold an unfinished
    // number; NumberOf then decides the value.
    for (QLineEdit* edit : numbers) edit->setValidator(new QDoubleValidator(edit));
    QLineEdit* const cells[5] = {row.name, row.minimum, row.maximum, row.defaultValue, row.step};
    for (int c = 0; c < 5; ++c) rowGrid->addWidget(cells[c], r + 1, c);
  }

  source_ = WithId(new QPlainTextEdit(this), IDC_SOURCE);
  result_ = WithId(new QLabel(QStringLiteral("测试结果"), this), IDC_RESULT);
  result_->setAutoFillBackground(true);
  QPalette palette = result_->palette();
  palette.setColor(QPalette::Window, QColor(192, 192, 192));
  palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
  result_->setPalette(palette);
  auto* ok = new QPushButton(QStringLiteral("确认"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  auto* test = WithId(new QPushButton(QStringLiteral("测试公式"), this), IDC_TEST);
  auto* help = WithId(new QPushButton(QStringLiteral("帮助"), this), IDC_HELP);
  ok->setDefault(true);

  auto* head = new QGridLayout;
  head->addWidget(new QLabel(QStringLiteral("公式名称"), this), 0, 0);
  head->addWidget(name_, 0, 1);
  head->addWidget(new QLabel(QStringLiteral("公式描述"), this), 1, 0);
  head->addWidget(description_, 1, 1);
  head->addWidget(drawGroup, 0, 2);
  head->addWidget(axisGroup, 1, 2, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(result_, 1);
  for (QPushButton* button : {test, help, ok, cancel}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(pages_);
  layout->addLayout(rowGrid);
  layout->addWidget(source_, 1);
  layout->addLayout(buttons);
  resize(620, 480);

  connect(pages_, &QTabBar::tabBarClicked, this, [this](int page) { OnPageChange(page); });
  for (QRadioButton* radio : {ownPane_, mainChart_, axisAuto_, axisManual_}) {
    connect(radio, &QRadioButton::clicked, this, [this] {
      // Any click counts as a change, even one on the button already chosen. Nothing resets the
      // flag while the dialog lives.
      modified_ = true;
      EnableAxisControls();
    });
  }
  connect(test, &QPushButton::clicked, this, &CChangeDlg::OnTestFormula);
  connect(help, &QPushButton::clicked, this, &CChangeDlg::OnHelp);
  connect(ok, &QPushButton::clicked, this, &CChangeDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CChangeDlg::reject);
  InitDialog();
}

// Fills the controls from the form and then takes the snapshot that IsModified compares with. The
// snapshot has to come last, or the filling itself would look like a change.
void CChangeDlg::InitDialog() {
  if (!form_.IsIndicator()) {
    for (int id : {IDC_OWN_PANE, IDC_MAIN_CHART, IDC_AXIS_AUTO, IDC_AXIS_MANUAL, IDC_AXIS_HINT, IDC_AXIS_GROUP,
                   IDC_AXIS_TEXT})
      platform::FindControl(this, id)->hide();
  }
  // Without a stored formula the form keeps the values it was constructed with for the mode.
  if (formula_) form_.LoadFrom(*formula_);
  setWindowTitle(Text(form_.Caption()));
  name_->setText(Text(form_.name));
  description_->setText(Text(form_.description));
  source_->setPlainText(formutools::ToEditText(form_.source));
  axisText_->setText(Text(form_.axisText));
  // Only an indicator being modified shows its axis and drawing choices;
  // a new one starts on its own pane with an automatic axis.
  const bool shown = form_.GetMode() == 5;
  (shown && form_.manualAxis ? axisManual_ : axisAuto_)->setChecked(true);
  (shown && form_.mainChart ? mainChart_ : ownPane_)->setChecked(true);
  // Setting the radio buttons from code emits no click, so the enabled states have to be brought
  // in line here.
  EnableAxisControls();
  LoadPage(0);
  // Reading the controls back gives the form the texts as the edits hold them, such as a name cut
  // to 30 characters, or the choices just forced for a new indicator. Without this, an untouched
  // dialog could differ from its snapshot.
  ReadControls(form_);
  initial_ = form_;
}

// The axis choice can be changed only while the indicator is drawn on its own pane, and the axis
// text follows the manual choice. Needs a call after each change of the radio buttons.
void CChangeDlg::EnableAxisControls() {
  axisText_->setEnabled(axisManual_->isChecked());
  axisAuto_->setEnabled(!mainChart_->isChecked());
  axisManual_->setEnabled(!mainChart_->isChecked());
}

// Leaves the parameter rows out; ReadShownRows collects those. The target is passed in so that
// IsModified can fill a copy while SavePage fills form_.
void CChangeDlg::ReadControls(ChangeForm& form) const {
  form.name = Text(name_);
  form.description = Text(description_);
  form.source = formutools::FromEditText(source_->toPlainText());
  form.manualAxis = axisManual_->isChecked();
  form.axisText = Text(axisText_);
  form.mainChart = mainChart_->isChecked();
}

ChangeForm::Page CChangeDlg::ReadShownRows() const {
  ChangeForm::Page shown;
  for (size_t r = 0; r < shown.size(); ++r) {
    const RowEdits& row = rows_[r];
    // The page row takes the step before the default, the reverse of the order on screen and in
    // RowEdits.
    shown[r] = {Text(row.name), NumberOf(row.minimum), NumberOf(row.maximum), NumberOf(row.step),
                NumberOf(row.defaultValue)};
  }
  return shown;
}

// Checks the form together with the rows still in the edits, before they are stored. ReadControls
// must have run, or the check sees old texts. An empty fault text means that the input passed.
bool CChangeDlg::Validate() {
  const std::string fault = form_.Validate(ReadShownRows());
  if (fault.empty()) return true;
  platform::MessageBox(this, fault, {}, platform::MB_OK | platform::MB_ICONWARNING);
  return false;
}

// On failure the form already has the new name, texts and choices, but its parameter page is
// unchanged and the edits keep what was typed. On success the page is loaded again, so the rows
// show what the form now holds.
bool CChangeDlg::SavePage(int page) {
  ReadControls(form_);
  if (!Validate()) return false;
  form_.StorePage(page, ReadShownRows());
  LoadPage(page);
  return true;
}

// Overwrites the row edits, so input on the shown page is lost unless SavePage stored it first. It
// also keeps page_ and the selected tab in step.
void CChangeDlg::LoadPage(int page) {
  const ChangeForm::Page shown = form_.GetPage(page);
  for (size_t r = 0; r < shown.size(); ++r) {
    const RowEdits& row = rows_[r];
    row.name->setText(Text(shown[r].name));
    row.minimum->setText(Number(shown[r].minimum));
    row.maximum->setText(Number(shown[r].maximum));
    row.defaultValue->setText(Number(shown[r].defaultValue));
    row.step->setText(Number(shown[r].step));
  }
  page_ = page;
  pages_->setCurrentIndex(page);
}

void CChangeDlg::OnPageChange(int page) {
  // The tab bar reports -1 for a click beside the tabs, and a click on the shown tab needs no
  // check.
  if (page < 0 || page == page_) return;
  // A page whose check fails stays shown with its input.
  if (!SavePage(page_)) {
    pages_->setCurrentIndex(page_);
    return;
  }
  LoadPage(page);
}

bool CChangeDlg::IsModified() const {
  if (modified_) return true;
  // Works on a copy, so asking leaves form_ as it was and shows no message for input that would
  // fail the check.
  ChangeForm now = form_;
  ReadControls(now);
  // Only the shown page has to be added: the others entered the form when the user left them.
  now.StorePage(page_, ReadShownRows());
  return !(now == initial_);
}

void CChangeDlg::OnTestFormula() {
  // Input that fails the check has already been reported, and nothing is compiled.
  if (!SavePage(page_)) return;
  std::unique_ptr<CFormu> formula = BuildFormu();
  if (engine_.TestCompile(form_.GetType(), *formula)) {
    result_->setText(QStringLiteral("测试通过"));
    return;
  }
  // The error position counts bytes of the text; the edit counts
  // characters.
  const std::string& text = formula->source;
  // Decodes the first bytes as UTF-8 and counts the resulting characters: the 7 bytes of "均价:"
  // give 3. The clamp keeps a position outside the text from reading past it.
  const auto at = [&text](int32_t position) {
    const size_t bytes = static_cast<size_t>(std::clamp<int32_t>(position, 0, static_cast<int32_t>(text.size())));
    return static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(bytes)).size());
  };
  const int32_t position = engine_.GetErrorPosition();
  QTextCursor cursor = source_->textCursor();
  // The anchor goes one byte before the error and the cursor moves to the error, which selects
  // what lies between. In one line of ASCII text, position 5 selects the fifth character; position
  // 0 selects nothing.
  cursor.setPosition(at(std::max(position - 1, 0)));
  cursor.setPosition(at(position), QTextCursor::KeepAnchor);
  source_->setTextCursor(cursor);
  source_->ensureCursorVisible();
  result_->setText(Text(engine_.GetErrorText()));
  QApplication::beep();
}

void CChangeDlg::OnHelp() {
  if (formula_) form_.help = formula_->help;
  CHelpDlg dialog(form_.help, this);
  // An accepted help dialog counts as a change whether or not its text differs.
  if (dialog.exec() == QDialog::Accepted) modified_ = true;
}

// Unlike OnTestFormula, a failure here leaves the cursor and the result line alone.
bool CChangeDlg::CompileForStore(CFormu& formula) {
  if (engine_.TestCompile(form_.GetType(), formula)) return true;
  platform::MessageBox(this, engine_.GetErrorText(), {}, platform::MB_OK | platform::MB_ICONERROR);
  return false;
}

// Each step that fails returns without closing, so the input stays on screen. The order matters:
// the rows are checked and stored before the formula is built, and it must compile before the
// store is touched.
void CChangeDlg::accept() {
  // An untouched stored formula closes the dialog without compiling, replacing or writing
  // anything.
  if (form_.IsModify() && !IsModified()) {
    QDialog::accept();
    return;
  }
  if (form_.IsModify() && !formula_) return;
  if (!SavePage(page_)) return;
  std::unique_ptr<CFormu> formula = BuildFormu();
  // The dialog has no control for the group, so it is carried over. This must precede the
  // replacement, which frees the old formula.
  if (formula_) formula->group = formula_->group;
  if (!CompileForStore(*formula)) return;
  const int32_t type = form_.GetType();
  CFormuManage& store = engine_.GetFormuManage();
  // The moves below leave the unique_ptr empty, so the address is noted first.
  CFormu* const made = formula.get();
  bool stored = false;
  // A new formula also takes this branch once an earlier attempt has stored it but failed to write
  // the file.
  if (form_.IsModify() || storedUnsaved_) {
    // The stored formula is replaced as the one it is, whatever its name
    // now; a clash with another formula's name is settled before anything
    // is removed.
    stored = list_ ? list_->ReplaceFormu(type, formula_, std::move(formula))
                   : store.ReplaceFormu(type, formula_, std::move(formula));
  } else {
    stored = list_ ? list_->InsertFormu(type, std::move(formula)) : store.AddFormu(type, std::move(formula));
  }
  // A namesake the user keeps leaves the dialog open with the input.
  if (!stored) return;
  // The one it replaced is freed: from now on the dialog edits the formula
  // it stored, so that a second "确认" after a failed save replaces it
  // rather than adding it again.
  formula_ = made;
  // Set before the file is written, so that the early return below leaves it set for the next
  // attempt.
  storedUnsaved_ = true;
  // A file that cannot be written keeps the dialog open with the input.
  if (!SaveFormuFile(this, store)) return;
  storedUnsaved_ = false;
  QDialog::accept();
}

}  // namespace Formuate
