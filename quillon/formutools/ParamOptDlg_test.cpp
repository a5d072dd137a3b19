#include "quillon/formutools/ParamOptDlg.h"

#include "platform/qt/FindControl.h"
#include "quillon/formutools/DlgScrollable.h"
#include "testing/FormuStoreFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace {

using Formuate::CDlgScrollable;
using Formuate::CParamOptDlg;
using formutest::FormuStoreFixture;

QLineEdit* ValueEdit(QWidget& dialog, int row) {
  return platform::FindControlAs<QLineEdit>(&dialog, CDlgScrollable::IDC_FIRST_EDIT + row);
}
QLabel* Label(QWidget& dialog, int first, int row) { return platform::FindControlAs<QLabel>(&dialog, first + row); }
float Current(FormuStoreFixture& store, size_t k) { return store.engine.FindFormu(1, "MACD")->params[k]->current; }

TEST(ParamDialog, ShowsOneRowPerParameterWithItsTruncatedRange) {
  FormuStoreFixture store;
  store.engine.FindFormu(1, "MACD")->params[0]->minimum = 0.1f;
  CParamOptDlg dialog(store.engine, "MACD");
  dialog.resize(520, 340);
  dialog.show();
  ASSERT_NE(dialog.GetRows(), nullptr);
  EXPECT_EQ(dialog.GetRows()->GetRowCount(), 3);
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
  const Step steps[] = {
      {"cancel puts back the value", "5", false, &CParamOptDlg::reject, 9, 9},
      {"defaults then cancel change nothing", "5", true, &CParamOptDlg::reject, 9, 9},
      {"a value outside the range is taken as typed", "400", false, &CParamOptDlg::accept, 400, 9},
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

TEST(ParamDialog, WithoutTheIndicatorOkActsAsCancel) {
  FormuStoreFixture store;
  for (void (CParamOptDlg::*close)() : {&CParamOptDlg::accept, &CParamOptDlg::OnSaveParams}) {
    CParamOptDlg dialog(store.engine, "C107");  // a condition, not an indicator
    EXPECT_EQ(dialog.GetRows(), nullptr);
    (dialog.*close)();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
}

}  // namespace
