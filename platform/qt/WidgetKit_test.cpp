#include "platform/qt/WidgetKit.h"

#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A dialog whose own check refuses the first OK.
class CheckingDialog : public QDialog {
 public:
  int checks = 0;
  void accept() override {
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
  cancel->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
