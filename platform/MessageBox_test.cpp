/*
 * Checks the choice of the default button, the nesting of scripts and the presenter route. The
 * presenter test needs every script to be gone, because a live script answers before the presenter
 * is asked.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MessageBox, DefaultButtonFollowsTheFlags) {
  const struct {
    unsigned flags;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_RETRYCANCEL | MB_DEFBUTTON3, IDRETRY},  // no third button: the first
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultMessageBoxAnswer(c.flags), c.answer) << c.flags;
}

TEST(MessageBox, ScriptedAnswersAreRecordedAndNest) {
  ScriptedMessageBoxes outer({IDNO});
  {
    ScriptedMessageBoxes inner({IDYES});
    EXPECT_EQ(MessageBox("继续?", "提示", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBox("again", "", MB_YESNO | MB_DEFBUTTON2), IDNO);  // script used up: default
    ASSERT_EQ(inner.Shown().size(), 2u);
    EXPECT_EQ(inner.Shown()[0].text, "继续?");
    EXPECT_EQ(inner.Shown()[0].caption, "提示");
  }
  // The inner script has been destroyed, so outer is current again with its one answer still
  // unused; the two boxes above were recorded by inner alone.
  EXPECT_EQ(MessageBox("outer", "", MB_YESNO), IDNO);
  EXPECT_EQ(outer.Shown().size(), 1u);
  EXPECT_EQ(outer.Pending(), 0);
}

TEST(MessageBox, PresenterAnswersWithoutScript) {
  std::string seen;
  MessageBoxPresenter previous = SetMessageBoxPresenter([&seen](const MessageBoxRequest& request) {
    seen = request.text;
    return IDCANCEL;
  });
  EXPECT_EQ(MessageBox("x", "", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(seen, "x");
  // The lambda holds a reference to the local string, so it must be uninstalled before the test
  // returns.
  SetMessageBoxPresenter(std::move(previous));
}
