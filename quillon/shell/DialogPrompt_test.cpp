// The broadcast prompt: which parts of a message are links, what a click
// opens, and how each broadcast replaces the last in the frame's corner.
#include "quillon/shell/DialogPrompt.h"

#include <QLabel>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/FindControl.h"

namespace {

// Links are compared as cut-out strings in order of appearance, so a wrong start, a wrong length
// or a missing address fails the same check.
TEST(DialogPrompt, FindsWebAddressesInTheMessage) {
  struct Case {
    std::string text;
    std::vector<std::string> links;
  };
  const Case cases[] = {
      {"", {}},
      {"no links here", {}},
      {"see http://a.example/x?y=1.", {"http://a.example/x?y=1"}},
      {"HTTPS://A.EXAMPLE and www.b.example, then", {"HTTPS://A.EXAMPLE", "www.b.example"}},
      {"详情见http://c.example/页面", {"http://c.example/"}},
      {"(www.d.example)", {"www.d.example"}},
      {"http:// alone", {}},
      {"xwww.e.example is a word", {}},
      {"<http://f.example/\"q\">", {"http://f.example/"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    for (const shell::TextLink& link : shell::FindTextLinks(c.text)) found.push_back(c.text.substr(link.start, link.length));
    EXPECT_EQ(found, c.links) << c.text;
  }
}

class PromptTest : public ::testing::Test {
 protected:
  // The opener records the address instead of starting a program; its true reports the opening as
  // done.
  PromptTest() : prompt(frame, [this](const std::string& address) {
    opened.push_back(address);
    return true;
  }) {
    frame.setGeometry(100, 80, 640, 480);
    frame.show();
  }

  std::string Text(int id) const {
    // The message sits in a text browser and the two lines in labels, so the id decides the cast.
    // Reading the message back as plain text shows whether markup was interpreted: tags taken as
    // markup would be gone from it.
    if (id == shell::CDialogPrompt::IDC_MESSAGE)
      return platform::FindControlAs<QTextBrowser>(&prompt, id)->toPlainText().toStdString();
    return platform::FindControlAs<QLabel>(&prompt, id)->text().toStdString();
  }

  // The order matters: prompt keeps a reference to frame and its opener writes to opened, so both
  // are built before it and destroyed after it.
  QWidget frame;
  std::vector<std::string> opened;
  shell::CDialogPrompt prompt;
};

TEST_F(PromptTest, EachBroadcastReplacesTheLastInTheFramesCorner) {
  EXPECT_FALSE(prompt.isVisible()) << "hidden until the first broadcast";
  EXPECT_EQ(prompt.windowTitle().toStdString(), "岚曜行情 即时播报");
  prompt.ShowBroadcast("早间播报", "第一条", "<b>not bold</b>");
  EXPECT_TRUE(prompt.isVisible());
  EXPECT_EQ(Text(shell::CDialogPrompt::IDC_MESSAGE), "<b>not bold</b>") << "server text is never markup";
  EXPECT_EQ(prompt.frameGeometry().bottomRight(), frame.frameGeometry().bottomRight());

  // The frame moved: the next broadcast follows it, every text replaced,
  // and an empty message leaves an empty area under the two lines.
  const QSize size = prompt.frameGeometry().size();
  frame.move(20, 10);
  prompt.ShowBroadcast("午间播报", "第二条", "");
  EXPECT_EQ(Text(shell::CDialogPrompt::IDC_LINE1), "午间播报");
  EXPECT_EQ(Text(shell::CDialogPrompt::IDC_LINE2), "第二条");
  EXPECT_EQ(Text(shell::CDialogPrompt::IDC_MESSAGE), "");
  EXPECT_EQ(prompt.frameGeometry().bottomRight(), frame.frameGeometry().bottomRight());
  EXPECT_EQ(prompt.frameGeometry().size(), size);

  prompt.close();
  EXPECT_FALSE(prompt.isVisible());
  prompt.ShowBroadcast("a", "b", "c");
  EXPECT_TRUE(prompt.isVisible());
}

TEST_F(PromptTest, AClickOpensOnlyTheWebLinkUnderIt) {
  prompt.ShowBroadcast("a", "b", "见 www.a.example 与 http://b.example/p 及 ftp://c.example");
  // The ftp address stays plain text, so two links are kept; a click names one of them by its
  // index in this list.
  ASSERT_EQ(prompt.GetLinks(), (std::vector<std::string>{"www.a.example", "http://b.example/p"}));
  prompt.OnLinkClicked(QUrl("#1"));
  prompt.OnLinkClicked(QUrl("#0"));
  prompt.OnLinkClicked(QUrl("#7"));            // no such link
  prompt.OnLinkClicked(QUrl("http://x.example"));  // not one of ours
  EXPECT_EQ(opened, (std::vector<std::string>{"http://b.example/p", "http://www.a.example"}));
}

}  // namespace
