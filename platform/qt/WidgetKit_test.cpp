/*
 * Clicks real buttons, found by their ids, to check how OK and Cancel end a dialog, and reads
 * layout positions to check where new buttons go. The dialogs are never shown; their result codes
 * alone tell what happened.
 */
#include "platform/qt/WidgetKit.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A dialog whose own check refuses the first OK.
class CheckingDialog : public QDialog {
 public:
  int checks = 0;
  void accept() override {
    // The first call only counts and leaves the result at Rejected, its initial value; the second
    // goes on to QDialog and sets Accepted.
    if (++checks > 1) QDialog::accept();
  }
};

TEST(WidgetKit, OkRunsTheDialogsOwnCheckAndCancelRejects) {
  CheckingDialog dialog;
  platform::MakeOkCancelButtons(&dialog, QStringLiteral("确定"), QStringLiteral("取消"));
  auto* ok = platform::FindControlAs<QPushButton>(&dialog, 1);
  auto* cancel = platform::FindControlAs<QPushButton>(&dialog, 2);
  ASSERT_TRUE(ok && cancel);
  EXPECT_EQ(ok->text(), "确定");
  ok->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);  // the check refused it
  ok->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.checks, 2);
  // The result is Accepted by now, so Rejected can only come from this click.
  cancel->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(WidgetKit, OkCallsTheDialogsOwnHandlerInsteadOfAccepting) {
  QDialog dialog;
  int handled = 0;
  platform::MakeOkCancelButtons(&dialog, QStringLiteral("确定"), QStringLiteral("取消"), [&] { ++handled; });
  auto* ok = platform::FindControlAs<QPushButton>(&dialog, 1);
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isDefault());
  // Starting from Rejected makes an unwanted accept visible as a changed result.
  dialog.setResult(QDialog::Rejected);
  ok->click();
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(dialog.result(), QDialog::Rejected) << "the handler decides whether the dialog ends";
}

TEST(WidgetKit, AButtonGoesToTheEndOfItsLayout) {
  QWidget parent;
  auto* grid = new QGridLayout(&parent);
  // The label fills row 0 across two columns, so the buttons follow in rows 1 and 2. It is also
  // item 0 of the layout, which gives the first button index 1.
  grid->addWidget(new QLabel(&parent), 0, 0, 1, 2);
  QPushButton* first = platform::AddButton(&parent, grid, "一", 7);
  QPushButton* second = platform::AddButton(&parent, grid, "二", 8);
  EXPECT_EQ(grid->indexOf(first), 1);
  int row = 0, column = 0, rows = 0, columns = 0;
  grid->getItemPosition(grid->indexOf(second), &row, &column, &rows, &columns);
  EXPECT_EQ(row, 2) << "each button in a new row";
  EXPECT_EQ(column, 0);
  EXPECT_EQ(platform::FindControlAs<QPushButton>(&parent, 8)->text(), "二");

  // A box layout has no rows to choose, so the button is simply appended; in an empty one it is
  // item 0.
  QWidget column2;
  auto* box = new QVBoxLayout(&column2);
  QPushButton* added = platform::AddButton(&column2, box, "三", 9);
  EXPECT_EQ(box->indexOf(added), 0);
}

}  // namespace
