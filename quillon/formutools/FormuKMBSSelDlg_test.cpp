/*
 * Checks three small dialogs of the formula tools without running them modally: the formula
 * choice, the help window and the page of indicator line colours. The widgets are set directly and
 * their signals emitted by hand, then the result is read from the dialog, the engine or the colour
 * scheme.
 */
#include "quillon/formutools/FormuKMBSSelDlg.h"

#include "platform/qt/FindControl.h"
#include "quillon/formutools/EditText.h"
#include "quillon/formutools/FormuHelp.h"
#include "quillon/formutools/FormuUIOptDlg.h"
#include "quillon/uikit/ColorButton.h"
#include "testing/BuiltinScheme.h"
#include "testing/FormuStoreFixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

using formutest::FormuStoreFixture;

TEST(FormulaChoice, ListsTheTypeAndShowsTheChosenHelp) {
  FormuStoreFixture store;
  // Clears the help in the store itself, before any dialog is built, for the empty-help check at
  // the end.
  store.engine.FindFormu(3, "MA")->help.clear();
  struct Case {
    int mode;
    int count;
    const char* first;
  };
  // Mode 0 lists type 4 and mode 1 type 3. Counts and first names are those of the fixture's
  // formulas and change with them.
  for (const Case c : {Case{0, 14, "K130"}, Case{1, 12, "BOLL"}}) {
    CFormuKMBSSelDlg dialog(store.engine, c.mode);
    ASSERT_EQ(dialog.GetList()->count(), c.count) << c.mode;
    EXPECT_EQ(dialog.GetList()->item(0)->text().section(',', 0, 0).toStdString(), c.first);
    EXPECT_EQ(dialog.GetHelpLabel()->text(), formutools::ToEditText(store.engine.GetFormuHelpText(dialog.GetType(), c.first)));
    dialog.GetList()->setCurrentRow(c.count - 1);
    const std::string last = dialog.GetList()->item(c.count - 1)->text().section(',', 0, 0).toStdString();
    const FormuSummary* chosen = dialog.GetSelectedName();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(std::string(chosen->name), last);
  }
  // A formula without help shows an empty description; a double click
  // confirms.
  CFormuKMBSSelDlg systems(store.engine, 1);
  // The comma ends the name, so a longer name that begins with MA does not match.
  const QList<QListWidgetItem*> ma = systems.GetList()->findItems(QStringLiteral("MA,"), Qt::MatchStartsWith);
  ASSERT_EQ(ma.size(), 1);
  systems.GetList()->setCurrentItem(ma[0]);
  EXPECT_TRUE(systems.GetHelpLabel()->text().isEmpty());
  emit systems.GetList()->itemDoubleClicked(ma[0]);
  EXPECT_EQ(systems.result(), QDialog::Accepted);
  EXPECT_EQ(std::string(systems.GetSelectedName()->name), "MA");
}

TEST(FormulaChoice, AnEmptyLibraryChoosesNothing) {
  CFormuEngine engine;
  CFormuKMBSSelDlg dialog(engine, 0);
  EXPECT_EQ(dialog.GetList()->count(), 0);
  // Accepting works with nothing chosen; the caller has to expect the null.
  dialog.accept();
  EXPECT_EQ(dialog.GetSelectedName(), nullptr);
}

TEST(FormulaHelp, ShowsTheTextUnchangedAndReadOnly) {
  const std::string text = "第一行\n  second line\n";
  CFormuHelp help(text);
  EXPECT_EQ(help.GetEdit()->toPlainText().toStdString(), text);
  EXPECT_TRUE(help.GetEdit()->isReadOnly());
  EXPECT_EQ(help.windowTitle().toStdString(), "公式解释");
}

TEST(IndicatorLinePage, AChosenColourGoesIntoItsSchemeColourAtOnce) {
  hollis::test::BuiltinScheme scheme;
  QWidget view;
  CFormuUIOptDlg page(scheme, &view);
  page.OnInitDialog();
  struct Case {
    int line;
    int scheme;
  };
  for (const Case c : {Case{1, 12}, Case{10, 21}, Case{11, 66}, Case{16, 71}}) {
    auto* button = platform::FindControlAs<CColorButton>(&page, 1014 + c.line);
    ASSERT_NE(button, nullptr) << c.line;
    EXPECT_EQ(CFormuUIOptDlg::SchemeColourOfLine(c.line), c.scheme);
    EXPECT_EQ(button->GetColor(), scheme.GetColor(c.scheme)) << c.line;
    // The line number is part of the colour, so a colour left by another case can't pass for this
    // one.
    const COLORREF chosen = RGB(10, 20, c.line);
    button->SetColor(chosen);
    emit button->SelEndOk(chosen, 1014 + c.line);
    EXPECT_EQ(scheme.GetColor(c.scheme), chosen) << c.line;
  }
  EXPECT_FALSE(page.GetSchemeCombo()->isEnabled());
}

}  // namespace
