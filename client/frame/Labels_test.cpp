// The trading client's coloured label, web link and skinned tab control.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <QImage>

#include "client/shell/ColorLabel.h"
#include "client/frame/LinkLabel.h"
#include "client/shell/SkinColours.h"
#include "client/widgets/SkinTabCtrl.h"
#include "platform/MessageBox.h"
#include "testing/TestSupport.h"

namespace {

// One fixed pixel format without alpha lets the colour comparisons below be exact.
QImage Grab(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(ColorLabel, WhiteMeansNoBackgroundAndSkinModeTakesTheChromeGrey) {
  CColorLabel plain(false);
  plain.resize(120, 24);
  plain.SetLabel(shell::kEmphasisColour, Qt::white, "资金查询", CColorLabel::kCentred);
  const QImage white = Grab(plain);
  // The corner pixel lies clear of the centred text, so it shows the ground alone. White must give
  // the window's own colour there, not white.
  EXPECT_EQ(white.pixelColor(1, 1), plain.palette().color(QPalette::Window));
  EXPECT_NE(white.pixelColor(1, 1), QColor(Qt::white));
  plain.SetLabel(shell::kEmphasisColour, QColor(0, 0, 255), "", CColorLabel::kCentred);
  EXPECT_EQ(Grab(plain).pixelColor(1, 1), QColor(0, 0, 255));

  CColorLabel skinned(true);
  skinned.resize(120, 24);
  // The same blue ground as above is passed on purpose: skin mode has to ignore it.
  skinned.SetLabel(shell::kEmphasisColour, QColor(0, 0, 255), "资金查询", CColorLabel::kRight);
  const QImage grey = Grab(skinned);
  EXPECT_EQ(grey.pixelColor(1, 1), shell::kChromeBackColour);
  // Right-aligned: the emphasis colour lies in the right half only.
  auto inked = [&](int from, int to) {
    int count = 0;
    for (int x = from; x < to; ++x) {
      for (int y = 0; y < 24; ++y) {
        const QColor pixel = grey.pixelColor(x, y);
        // Grey has equal red and green and never counts, while the softened edges of the red
        // letters still do.
        count += pixel.red() > pixel.green() + 60;  // a shade of the emphasis colour
      }
    }
    return count;
  };
  // The columns from 40 to 59 are left out, so the check does not hang on the exact width of the
  // text in the font at hand.
  EXPECT_EQ(inked(0, 40), 0);
  EXPECT_GT(inked(60, 120), 0);
}

// A stand-in opener early in PATH that writes its arguments into a FIFO.
class LinkLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = hollis::test::MakeTempDir("opener");
    fifo_ = dir_ + "/fifo";
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    // The script prints the argument count first and then each argument on its own line, so an
    // address split in two would show as a count of 2.
    std::ofstream(dir_ + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << fifo_ << "'\n";
    ASSERT_EQ(chmod((dir_ + "/xdg-open").c_str(), 0700), 0);
    savedPath_ = std::getenv("PATH");
    setenv("PATH", (dir_ + ":" + savedPath_).c_str(), 1);
  }
  // The environment belongs to the whole process, so later tests need the old PATH back.
  void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

  // Opening a FIFO for reading waits until a writer opens it, and reading ends when the writer
  // closes it. That synchronises with the opener without a sleep, but it would wait forever if no
  // opener ran, so call it only after Open has succeeded.
  std::string Opened() {
    std::ifstream in(fifo_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string dir_, fifo_, savedPath_;
};

TEST_F(LinkLabelTest, OpensOnlyWebAddressesAsOneArgument) {
  platform::ScriptedMessageBoxes boxes;
  CLinkLabel link;
  // A shell would split this address at the space and run the part in brackets.
  link.SetURL("https://example.com/a b?x=$(id)");
  link.show();
  EXPECT_EQ(link.text(), "https://example.com/a b?x=$(id)");  // an empty text shows the address
  EXPECT_EQ(link.LinkColour(), QColor(0, 0, 238));
  ASSERT_TRUE(link.Open());
  EXPECT_EQ(Opened(), "1\nhttps://example.com/a b?x=$(id)\n");
  EXPECT_TRUE(link.Visited());
  EXPECT_EQ(link.LinkColour(), QColor(85, 26, 139));

  CLinkLabel file;
  // No address is set here: the first show takes the text as the address.
  file.setText("file:///etc/passwd");
  file.show();
  EXPECT_FALSE(file.Open());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text,
            "Unable to open hyperlink:\n\nThe operating system denied\naccess to the specified file.");
  EXPECT_FALSE(file.Visited());
  // 99 has no text of its own and reaches the default case.
  EXPECT_EQ(HyperlinkErrorText(99).toStdString(), "Unknown Error (99) occurred.");
}

TEST(SkinTabCtrl, SkinModePaintsTheGreyGround) {
  CSkinTabCtrl tabs(true);
  tabs.resize(200, 100);
  // The last pixel of the 200 by 100 control, far from where tabs would be drawn.
  EXPECT_EQ(Grab(tabs).pixelColor(199, 99), QColor(210, 210, 210));
  EXPECT_EQ(tabs.palette().color(QPalette::Button), shell::kChromeBackColour);
}

}  // namespace
