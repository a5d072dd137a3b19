/*
 * Runs the wait dialog in its real event loop with the message boxes recorded, and checks the exit
 * code, Result() and the box count for each way of ending. Zero-delay timers are queued before
 * exec(), so their answer or cancel acts once the loop runs.
 */
#include "client/widgets/RequestWaitDlg.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>

#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"

namespace {

TEST(RequestWaitDlg, TheTimeOutShowsItsMessageOnceAndEndsTheDialog) {
  platform::ScriptedMessageBoxes boxes;
  CRequestWaitDlg dialog(nullptr, 20);
  dialog.SetText(QStringLiteral("指令已发出，正在等待返回结果......"));
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_EQ(dialog.Result(), 0);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, " 警 告 ");
  EXPECT_NE(boxes.Shown()[0].text.find("通 讯 超 时"), std::string::npos);
}

TEST(RequestWaitDlg, AnAnswerEndsItWithoutTheMessage) {
  platform::ScriptedMessageBoxes boxes;
  CRequestWaitDlg dialog(nullptr, 60000);
  QTimer::singleShot(0, &dialog, [&] { dialog.accept(); });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog.Result(), -1);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST(RequestWaitDlg, CancelOnlyWhenAllowed) {
  for (bool allowed : {false, true}) {
    platform::ScriptedMessageBoxes boxes;
    // Short, because with cancel disallowed the test has to sit out the full 200 ms.
    CRequestWaitDlg dialog(nullptr, 200);
    dialog.SetCancelAllowed(allowed);
    QTimer::singleShot(0, &dialog, [&] {
      auto* cancel = qobject_cast<QPushButton*>(platform::FindControl(&dialog, 1));
      EXPECT_EQ(cancel->isEnabled(), allowed);
      dialog.reject();  // Escape: ignored unless allowed
    });
    // Cancel and time-out both give Rejected; only Result() and the box count tell them apart.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // Without cancel only the time-out ended it.
    EXPECT_EQ(dialog.Result(), allowed ? -1 : 0);
    EXPECT_EQ(boxes.Shown().size(), allowed ? 0u : 1u);
  }
}

}  // namespace
