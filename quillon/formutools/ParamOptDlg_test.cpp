/*
 * Drives the parameter dialog against a fixture store holding the indicator MACD, mostly by
 * calling its closing methods directly and in one test by real keys and clicks. Each check
 * compares what the rows show with the current and default values in the store. Several tests
 * reuse one store for successive dialogs, so a step starts from whatever the step before it left.
 */
#include "quillon/formutools/ParamOptDlg.h"

#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "quillon/formutools/DlgScrollable.h"
#include "testing/FormuStoreFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using Formuate::CDlgScrollable;
using Formuate::CParamOptDlg;
using formutest::FormuStoreFixture;

// Rows count from 1 in the control ids, while params counts from 0: row 1 belongs to params[0].
QLineEdit* ValueEdit(QWidget& dialog, int row) {
  return platform::FindControlAs<QLineEdit>(&dialog, CDlgScrollable::IDC_FIRST_EDIT + row);
}
QLabel* Label(QWidget& dialog, int first, int row) { return platform::FindControlAs<QLabel>(&dialog, first + row); }
// Looks the formula up on each call, so the value is the store's present one and not a copy taken
// earlier.
float Current(FormuStoreFixture& store, size_t k) { return store.engine.FindFormu(1, "MACD")->params[k]->current; }

TEST(ParamDialog, ShowsOneRowPerParameterWithItsTruncatedRange) {
  FormuStoreFixture store;
  // A fractional minimum shows the truncation: 0.1 must appear as 0 in the first row's "(0 ~
  // 200)".
  store.engine.FindFormu(1, "MACD")->params[0]->minimum = 0.1f;
  CParamOptDlg dialog(store.engine, "MACD");
  dialog.resize(520, 340);
  // A child of a hidden window reports itself as not visible, so the dialog must be shown before
  // the rows are checked.
  dialog.show();
  ASSERT_NE(dialog.GetRows(), nullptr);
  EXPECT_EQ(dialog.GetRows()->GetRowCount(), 3);
  // Runs one row past the three parameters: the controls of row 4 exist but must be hidden.
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(ValueEdit(dialog, row)->isVisible(), row <= 3) << row;
    EXPECT_EQ(Label(dialog, CDlgScrollable::IDC_FIRST_RANGE, row)->isVisible(), row <= 3) << row;
  }
  EXPECT_EQ(Label(dialog, CDlgScrollable::IDC_FIRST_LABEL, 1)->text().toStdString(), "M");
  EXPECT_EQ(ValueEdit(dialog, 1)->text().toStdString(), "9");
  EXPECT_EQ(Label(dialog, CDlgScrollable::IDC_FIRST_RANGE, 1)->text().toStdString(), "(0 ~ 200)");
  EXPECT_EQ(Label(dialog, CDlgScrollable::IDC_FIRST_RANGE, 2)->text().toStdString(), "(2 ~ 200)");
  EXPECT_EQ(platform::FindControlAs<QLabel>(&dialog, CParamOptDlg::IDC_NAME)->text().toStdString(), "MACD");

  const QImage image = dialog.grab().toImage();
  QDir().mkpath(QStringLiteral(HOLLIS_SCREENSHOT_DIR));
  image.save(QStringLiteral(HOLLIS_SCREENSHOT_DIR "/parameter_dialog.png"));
  // The first value edit is drawn where its row lies, a white field.
  QLineEdit* first = ValueEdit(dialog, 1);
  // Four pixels in from the right edge at half height, the point is clear of the short text "9".
  // The grabbed image is in device pixels, hence the scaling by the pixel ratio below.
  const QPoint inside = first->mapTo(&dialog, QPoint(first->width() - 4, first->height() / 2));
  EXPECT_EQ(image.pixelColor(inside * image.devicePixelRatio()), first->palette().color(QPalette::Base));
}

TEST(ParamDialog, OkCancelDefaultsAndSave) {
  FormuStoreFixture store;
  struct Step {
    const char* why;
    const char* typed;
    bool restoreDefaults;
    void (CParamOptDlg::*close)();
    float current;
    float stored;
  };
  // The order matters because the store is shared. The third step leaves 200 as the current value
  // with 9 still the default, which gives the fourth something to reset; saving comes last because
  // it changes the default itself to 7.
  const Step steps[] = {
      {"cancel puts back the value", "5", false, &CParamOptDlg::reject, 9, 9},
      {"defaults then cancel change nothing", "5", true, &CParamOptDlg::reject, 9, 9},
      {"a value at the top of the range is taken", "200", false, &CParamOptDlg::accept, 200, 9},
      {"defaults then OK", "5", true, &CParamOptDlg::accept, 9, 9},
      {"save makes the value the default too", "7", false, &CParamOptDlg::OnSaveParams, 7, 7},
  };
  for (const Step& step : steps) {
    CParamOptDlg dialog(store.engine, "MACD");
    ValueEdit(dialog, 1)->setText(QString::fromLatin1(step.typed));
    if (step.restoreDefaults) dialog.OnRestoreDefaults();
    (dialog.*step.close)();
    EXPECT_EQ(Current(store, 0), step.current) << step.why;
    EXPECT_EQ(store.engine.FindFormu(1, "MACD")->params[0]->defaultValue, step.stored) << step.why;
  }
  // The saved default is in the file: the next start begins with it.
  FormuStoreFixture restarted(false);
  EXPECT_EQ(restarted.engine.FindFormu(1, "MACD")->params[0]->defaultValue, 7);
  EXPECT_EQ(restarted.engine.FindFormu(1, "MACD")->params[0]->current, 7);
}

// The range a row shows is the range it takes: a typed value outside it is
// named, its edit gets the keyboard and nothing is stored until it fits.
TEST(ParamDialog, AValueOutsideItsRangeIsRefused) {
  FormuStoreFixture store;
  const auto button = [](QWidget& dialog, const char* text) {
    // The buttons are found by caption, since the OK button carries no control id.
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8(text)) return b;
    return static_cast<QPushButton*>(nullptr);
  };
  for (const char* close : {"确定", "保存参数"}) {
    SCOPED_TRACE(close);
    // Made anew in each pass, so the expected count of one box holds for both buttons.
    platform::ScriptedMessageBoxes boxes;
    // Read afresh in each pass: the first one ends with 20 as the current value, and that is what
    // the second refusal must leave in place.
    const float current = Current(store, 1);
    const float stored = store.engine.FindFormu(1, "MACD")->params[1]->defaultValue;
    CParamOptDlg dialog(store.engine, "MACD");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* edit = ValueEdit(dialog, 2);
    EXPECT_EQ(Label(dialog, CDlgScrollable::IDC_FIRST_RANGE, 2)->text().toStdString(), "(2 ~ 200)");
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("500"));
    QTest::mouseClick(button(dialog, close), Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "参数SHORT的值应在2 ~ 200之间");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), edit);
    EXPECT_EQ(edit->selectedText().toStdString(), "500");
    EXPECT_EQ(Current(store, 1), current);
    EXPECT_EQ(store.engine.FindFormu(1, "MACD")->params[1]->defaultValue, stored);

    // The refused text is still selected, so typing replaces it. Without the selection the digits
    // would join the 500 and the value would be refused again.
    QTest::keyClicks(edit, QStringLiteral("20"));
    QTest::mouseClick(button(dialog, close), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Current(store, 1), 20);
  }
}

TEST(ParamDialog, WithoutTheIndicatorOkActsAsCancel) {
  FormuStoreFixture store;
  // The name is in the store under another kind, so the indicator lookup finds nothing and both
  // closing methods must fall through to reject.
  for (void (CParamOptDlg::*close)() : {&CParamOptDlg::accept, &CParamOptDlg::OnSaveParams}) {
    CParamOptDlg dialog(store.engine, "C107");  // a condition, not an indicator
    EXPECT_EQ(dialog.GetRows(), nullptr);
    (dialog.*close)();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
}

}  // namespace
