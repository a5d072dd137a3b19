/*
 * Shows a formula's parameters as rows of edits and writes the values back through the pointers in
 * its copied summary. The constructor builds every row once; SetupRows must follow, as it sets the
 * row count the other methods loop over and notes the starting values. Typed values reach the live
 * parameters only through StoreValues, and RestoreStartValues takes them back. The range check and
 * the storing both read rows through GetValue, so they see the same numbers.
 */
#include "quillon/formutools/DlgScrollable.h"

#include "platform/qt/FindControl.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>

namespace Formuate {

namespace {

constexpr int kRowsPerColumn = 8;
constexpr int kSmallestStep = 5;
constexpr int kEditWidth = 80;

QString Number(float value) { return QString::number(static_cast<double>(value), 'g', 7); }

}  // namespace

CDlgScrollable::CDlgScrollable(const FormuSummary& summary, QWidget* parent) : QScrollArea(parent), summary_(summary) {
  platform::SetControlId(this, IDD);
  auto* body = new QWidget;
  auto* grid = new QGridLayout(body);
  for (int k = 0; k < kRows; ++k) {
    const size_t i = static_cast<size_t>(k);
    labels_[i] = new QLabel(QStringLiteral("参数%1：").arg(k + 1), body);
    edits_[i] = new QLineEdit(body);
    edits_[i]->setValidator(new QDoubleValidator(edits_[i]));
    edits_[i]->setFixedWidth(kEditWidth);
    ranges_[i] = new QLabel(body);
    // Ids start one past each base. With sixteen rows the edits end at 21153, the value of
    // IDC_FIRST_LABEL, and the labels begin at 21154, so the ranges do not collide.
    platform::SetControlId(labels_[i], IDC_FIRST_LABEL + 1 + k);
    platform::SetControlId(edits_[i], IDC_FIRST_EDIT + 1 + k);
    platform::SetControlId(ranges_[i], IDC_FIRST_RANGE + 1 + k);
    // Each block takes three grid columns: k = 11 lands in row 3 with its label in column 3, its
    // edit in 4 and its range in 5.
    const int row = k % kRowsPerColumn, column = k / kRowsPerColumn * 3;
    grid->addWidget(labels_[i], row, column);
    grid->addWidget(edits_[i], row, column + 1);
    grid->addWidget(ranges_[i], row, column + 2);
  }
  // The empty row and column after the last cells take up spare space, which keeps the rows
  // together at the top left.
  grid->setRowStretch(kRowsPerColumn, 1);
  grid->setColumnStretch(6, 1);
  setWidget(body);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
}

void CDlgScrollable::SetupRows() {
  rowCount_ = std::clamp(summary_.paramCount, 0, kRows);
  for (int k = 0; k < kRows; ++k) {
    const size_t i = static_cast<size_t>(k);
    const bool shown = k < rowCount_;
    labels_[i]->setVisible(shown);
    edits_[i]->setVisible(shown);
    ranges_[i]->setVisible(shown);
    if (!shown) continue;
    const FormuParamEntry& param = summary_.params[i];
    // Each shown parameter must have a value pointer, here as in StoreValues and
    // RestoreStartValues.
    values_[i] = startValues_[i] = *param.current;
    labels_[i]->setText(QString::fromUtf8(param.name));
    edits_[i]->setText(Number(values_[i]));
    char range[64];
    std::snprintf(range, sizeof range, "(%d ~ %d)", static_cast<int>(param.minimum), static_cast<int>(param.maximum));
    ranges_[i]->setText(QString::fromLatin1(range));
  }
}

float CDlgScrollable::GetValue(int row) const {
  bool ok = false;
  const float value = edits_[static_cast<size_t>(row)]->text().toFloat(&ok);
  // The fallback is the value from SetupRows or from the latest StoreValues.
  return ok ? value : values_[static_cast<size_t>(row)];
}

int CDlgScrollable::FirstRowOutOfRange() const {
  for (int k = 0; k < rowCount_; ++k) {
    const float value = GetValue(k);
    // Both bounds themselves are allowed.
    if (value < summary_.params[k].minimum || value > summary_.params[k].maximum) return k;
  }
  return -1;
}

QString CDlgScrollable::RangeMessage(int row) const {
  const FormuParamEntry& param = summary_.params[row];
  return QStringLiteral("参数%1的值应在%2 ~ %3之间")
      .arg(QString::fromUtf8(param.name), Number(param.minimum), Number(param.maximum));
}

void CDlgScrollable::FocusRow(int row) {
  QLineEdit* edit = edits_[static_cast<size_t>(row)];
  ensureWidgetVisible(edit);
  edit->setFocus();
  edit->selectAll();
}

void CDlgScrollable::RestoreDefaults() {
  for (int k = 0; k < rowCount_; ++k) edits_[static_cast<size_t>(k)]->setText(Number(summary_.params[k].defaultValue));
}

void CDlgScrollable::StoreValues() {
  for (int k = 0; k < rowCount_; ++k) {
    // Keeping the stored number also makes it the fallback for an edit cleared later.
    values_[static_cast<size_t>(k)] = GetValue(k);
    *summary_.params[k].current = values_[static_cast<size_t>(k)];
  }
}

void CDlgScrollable::RestoreStartValues() {
  // The edits keep their text; only the live parameters change.
  for (int k = 0; k < rowCount_; ++k) *summary_.params[k].current = startValues_[static_cast<size_t>(k)];
}

void CDlgScrollable::UpdateSteps() {
  QScrollBar* bar = verticalScrollBar();
  // A distance of 400 gives steps of 20 and 40; a distance of 60 gives 5, raised from 3, and 6.
  const int distance = bar->maximum() - bar->minimum();
  bar->setSingleStep(std::max(distance / 20, kSmallestStep));
  bar->setPageStep(std::max(distance / 10, kSmallestStep));
}

void CDlgScrollable::resizeEvent(QResizeEvent* event) {
  // The base class adjusts the scroll range to the new size, so it has to run before the steps are
  // computed.
  QScrollArea::resizeEvent(event);
  UpdateSteps();
}

void CDlgScrollable::wheelEvent(QWheelEvent* event) {
  // One notch moves one line step.
  QScrollBar* bar = verticalScrollBar();
  // A notch is 120 units and the division drops the remainder: 240 gives 2 notches, 60 none.
  // Turning up is positive and so lowers the scroll value.
  const int notches = event->angleDelta().y() / 120;
  bar->setValue(bar->value() - notches * bar->singleStep());
  event->accept();
}

}  // namespace Formuate
