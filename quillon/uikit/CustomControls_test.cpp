/*
 * Drives the custom controls with synthetic mouse and key events, and one of them with a live web
 * page, then checks both their state and what they report to owners and signal listeners. The
 * history tests write to a profile in a temporary directory and read it back, through a second
 * combo or key by key. Painting and page loading finish later than the call that starts them, so
 * those tests wait for a condition before they check results.
 */
#include "quillon/uikit/ButtonEx.h"
#include "quillon/uikit/EditEx.h"
#include "quillon/uikit/FontPreviewCombo.h"
#include "quillon/uikit/HistoryCombo.h"
#include "quillon/uikit/HtmlCtrl.h"
#include "quillon/uikit/SplitterControl.h"
#include "quillon/uikit/FontColor.h"

#include <QSignalSpy>
#include <QAbstractItemView>
#include <QTest>
#include <QWebEngineUrlScheme>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Profile.h"
#include "platform/qt/EventLoop.h"
#include "testing/PaintCounter.h"
#include "testing/TestSupport.h"

// The browser engine behind the HTML control frees some of its own objects
// with a sized delete of another type; under AddressSanitizer that report
// comes from inside the engine, not from this program, so this test binary
// does not ask for it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif
#endif

namespace {

// The program registers its "app:" scheme before the application object
// exists; a static initialiser runs before the test main makes it.
const bool appSchemeRegistered = (RegisterAppScheme(), true);

using hollis::test::PaintCounter;

// Counts the calls instead of acting on them, so a test can tell one notification from none or
// two.
struct TextTool : EditExOwner {
  void OnPaintDone() override { ++done; }
  void OnPaintCancel() override { ++cancelled; }
  int done = 0;
  int cancelled = 0;
};

QStringList Entries(const QComboBox& combo) {
  QStringList texts;
  for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
  return texts;
}

}  // namespace

// The counter is attached only after the window is exposed and pending events are handled, so the
// first paints are not counted. Setting the state the button already has must return false and
// cause no paint; a real change returns true, and its repaint is waited for because it arrives
// through the event loop.
TEST(ButtonEx, RepaintsOnlyWhenTheLatchedLookChanges) {
  CButtonEx button;
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  QCoreApplication::processEvents();
  PaintCounter counter(&button);
  EXPECT_FALSE(button.SetPushed(false));
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);
  EXPECT_TRUE(button.SetPushed(true));
  ASSERT_TRUE(platform::WaitUntil([&] { return counter.paints > 0; }, 2000));
  EXPECT_TRUE(button.IsPushed());
}

TEST(EditEx, WidensPastFiveCharactersAndHandsEnterAndEscapeToItsView) {
  // The locals are destroyed in reverse order, so `edit` goes before its parent `view`. Declared
  // the other way round, the parent would delete a child that lives on the stack.
  QWidget view;
  TextTool tool;
  CFontColor scheme;
  scheme.SetDefaults();
  scheme.SetColor(0, RGB(4, 5, 6));
  scheme.SetColor(11, RGB(7, 8, 9));
  CEditEx edit(scheme, &view, &tool);
  edit.setGeometry(10, 10, 40, 20);
  view.show();
  EXPECT_EQ(edit.maxLength(), CEditEx::kTextLimit);

  QTest::keyClicks(&edit, "abcde");
  EXPECT_EQ(edit.width(), 40);
  QTest::keyClicks(&edit, "f");
  // The sixth character triggers the widening: the new width is that of the text plus 15 pixels,
  // and the top left corner stays put.
  const int wide = edit.fontMetrics().horizontalAdvance("abcdef") + 15;
  EXPECT_EQ(edit.width(), wide);
  EXPECT_EQ(edit.pos(), QPoint(10, 10));
  QTest::keyClick(&edit, Qt::Key_Backspace);
  // Going back to five characters does not shrink the field.
  EXPECT_EQ(edit.width(), wide);

  QTest::keyClick(&edit, Qt::Key_Return);
  QTest::keyClick(&edit, Qt::Key_Escape);
  EXPECT_EQ(tool.done, 1);
  EXPECT_EQ(tool.cancelled, 1);
  EXPECT_EQ(edit.GetBkColor(), RGB(4, 5, 6));
  // The setter returns the colour it replaces, which shows that the text colour came from scheme
  // entry 11, as the background came from entry 0.
  EXPECT_EQ(edit.SetTextColor(RGB(1, 2, 3), true), RGB(7, 8, 9));
}

TEST(HistoryCombo, KeepsTheNewestEntriesOnTopWithoutRepeats) {
  const std::string profile = hollis::test::MakeTempDir("history") + "/Quillon.ini";
  CHistoryCombo combo(false, profile);
  // Without a section it only appends.
  combo.AddString("  plain ");
  EXPECT_EQ(Entries(combo), QStringList{"  plain "});
  combo.clear();

  EXPECT_EQ(combo.LoadHistory("HistoryComboBoxSetting", "HistoryCombo"), "");
  for (int i = 0; i < 10; ++i) combo.AddString(QString("find%1").arg(i));
  // The text is trimmed and matched without regard to case, so it replaces find3 instead of adding
  // an entry: the count stays at 10 and the new spelling moves to the top.
  EXPECT_EQ(combo.AddString("  FIND3 "), 0);
  EXPECT_EQ(combo.count(), 10);
  EXPECT_EQ(combo.itemText(0), "FIND3");
  // findText is case-sensitive by default, so -1 shows that the old spelling is gone.
  EXPECT_EQ(combo.findText("find3"), -1);
  // An eleventh distinct entry drops the oldest.
  combo.AddString("new");
  EXPECT_EQ(combo.count(), 10);
  EXPECT_EQ(combo.itemText(0), "new");
  EXPECT_EQ(combo.findText("find0"), -1);

  ASSERT_TRUE(combo.SaveHistory(false));
  EXPECT_EQ(platform::GetPrivateProfileString("HistoryComboBoxSetting", "HistoryCombo0", "", profile), "new");
  // The order is now new, FIND3, find9 down to find4, find2, find1, which puts find1 under the
  // last key, number 9.
  EXPECT_EQ(platform::GetPrivateProfileString("HistoryComboBoxSetting", "HistoryCombo9", "", profile), "find1");
  EXPECT_EQ(platform::GetPrivateProfileString("HistoryComboBoxSetting", "HistoryCombo", "", profile), "new");

  CHistoryCombo again(false, profile);
  EXPECT_EQ(again.LoadHistory("HistoryComboBoxSetting", "HistoryCombo"), "new");
  EXPECT_EQ(Entries(again), Entries(combo));
  EXPECT_EQ(again.currentText(), "new");
  EXPECT_EQ(CHistoryCombo(false, profile).LoadHistory("", "HistoryCombo"), "");
}

TEST(HistoryCombo, SavingAShorterListDeletesTheKeysBeyondIt) {
  const std::string profile = hollis::test::MakeTempDir("history") + "/Quillon.ini";
  // Number 5 is left out on purpose, so that both reading and deleting meet a gap before P6.
  for (int n : {0, 1, 2, 3, 4, 6}) {
    ASSERT_TRUE(platform::WritePrivateProfileString("S", "P" + std::to_string(n), "old", profile));
  }
  CHistoryCombo combo(false, profile);
  combo.LoadHistory("S", "P", false);
  EXPECT_EQ(combo.count(), 5);  // reading stops at the missing P5
  while (combo.count() > 2) combo.removeItem(combo.count() - 1);
  ASSERT_TRUE(combo.SaveHistory(false));
  const std::vector<std::string> keys = platform::GetPrivateProfileKeyNames("S", profile);
  // P2 to P4 went; deleting stopped at the missing P5, so P6 stays.
  EXPECT_EQ(keys, (std::vector<std::string>{"P0", "P1", "P6"}));
}

TEST(SplitterControl, DragStopsAtItsRangeAndAlwaysTellsTheDistance) {
  QWidget dialog;
  dialog.resize(400, 300);
  CSplitterControl bar;
  // Taller than wide, the rectangle gives a vertical bar, and its width of 20 is replaced by the
  // fixed thickness. The 1400 comes back as the first argument of Moved.
  bar.Create(QRect(100, 10, 20, 200), &dialog, 1400);
  dialog.show();
  EXPECT_EQ(bar.GetOrientation(), CSplitterControl::kVertical);
  EXPECT_EQ(bar.width(), CSplitterControl::kThickness);
  bar.SetRange(50, 150);
  QSignalSpy moved(&bar, &CSplitterControl::Moved);

  // Released without moving: a distance of 0.
  QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(2, 50));
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved[0][0].toInt(), 1400);
  EXPECT_EQ(moved[0][1].toInt(), 0);

  // Dragged far to the right: it stops at the range's end.
  const int start = bar.geometry().center().x();
  QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(2, 50));
  // Mouse positions are relative to the bar, so 300 lies well beyond 150 in the dialog wherever
  // the bar stands by then.
  QTest::mouseMove(&bar, QPoint(300, 50));
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(300, 50));
  ASSERT_EQ(moved.count(), 2);
  // The distance told is the one the bar's centre really travelled, cut off at the range's end,
  // not the pointer's.
  EXPECT_EQ(moved[1][1].toInt(), 150 - start);
  EXPECT_EQ(bar.geometry().center().x(), 150);

  QWidget pane(&dialog);
  pane.setGeometry(0, 0, 50, 100);
  CSplitterControl::ChangeHeight(&pane, 20, 3);
  // Mode 3 keeps the top edge and moves the bottom one: 100 + 20 = 120.
  EXPECT_EQ(pane.geometry(), QRect(0, 0, 50, 120));
  CSplitterControl::ChangeHeight(&pane, 10, 4);
  // Mode 4 keeps the bottom edge at 120 and moves the top one: y goes from 0 to -10 and the height
  // from 120 to 130.
  EXPECT_EQ(pane.geometry(), QRect(0, -10, 50, 130));
}

TEST(FontPreviewCombo, ListsTheInstalledFontsAndMarksScalableOnes) {
  CFontPreviewCombo combo;
  combo.Init();
  ASSERT_GT(combo.count(), 0);
  EXPECT_EQ(combo.currentIndex(), 0);
  bool anyTrueType = false;
  // One marked font is enough, since the installed fonts differ between machines.
  for (int i = 0; i < combo.count(); ++i) anyTrueType |= (combo.itemData(i).toInt() & 4) != 0;
  EXPECT_TRUE(anyTrueType);
  EXPECT_EQ(combo.view()->sizeHintForRow(0), CFontPreviewCombo::kItemFontHeight + 4);
}

// A control made after the registration installs its handler without the
// engine's complaint that the scheme is unknown.
TEST(HtmlCtrl, TheAppSchemeIsKnownToTheEngineBeforeTheControlInstallsIt) {
  ASSERT_TRUE(appSchemeRegistered);
  // Static, because the message handler must be a plain function pointer: its lambda can capture
  // nothing, but may use a static local. The list is cleared in case the test runs more than once
  // in a process.
  static QStringList messages;
  messages.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
    messages << text;
  });
  { CHtmlCtrl control; }
  // Restored before the checks, so that later output goes to the usual handler again.
  qInstallMessageHandler(previous);
  EXPECT_EQ(QWebEngineUrlScheme::schemeByName("app").name(), QByteArray("app"));
  EXPECT_FALSE(messages.join('\n').contains("register the custom scheme")) << messages.join('\n').toStdString();
}

TEST(HtmlCtrl, AppLinksAreCommandsWhateverTheirCase) {
  struct Case {
    const char* url;
    bool command;
    const char* text;
  } cases[] = {
      {"app:open", true, "open"}, {"APP:Quote 600000", true, "Quote 600000"}, {"App:", true, ""},
      {"http://app:80/", false, ""}, {"ap", false, ""},
  };
  for (const Case& c : cases) {
    std::string command;
    EXPECT_EQ(ParseAppCommand(c.url, command), c.command) << c.url;
    // The output is compared only for commands; what it holds after a refusal is left open.
    if (c.command) {
      EXPECT_EQ(command, c.text) << c.url;
    }
  }
}

namespace {

class RecordingHtmlCtrl : public CHtmlCtrl {
 public:
  void OnAppCmd(const std::string& command) override { commands.push_back(command); }
  std::vector<std::string> commands;
};

}  // namespace

TEST(HtmlCtrl, StaysOnThePageWhenALinkIsAnAppCommand) {
  // The final 0 keeps any flags already set in the environment.
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
  QWidget bar;
  bar.resize(300, 200);
  RecordingHtmlCtrl page;
  ASSERT_TRUE(page.CreateInParent(1600, &bar));
  bar.show();
  QSignalSpy titles(&page, &CHtmlCtrl::TitleChanged);
  page.setHtml("<html><head><title>news</title></head><body><a id=l href='APP:refresh'>x</a></body></html>",
               QUrl("http://localhost/"));
  ASSERT_TRUE(platform::WaitUntil([&] { return page.title() == "news"; }, 30000));
  EXPECT_GE(titles.count(), 1);
  page.page()->runJavaScript("document.getElementById('l').click();");
  ASSERT_TRUE(platform::WaitUntil([&] { return !page.commands.empty(); }, 30000));
  EXPECT_EQ(page.commands, std::vector<std::string>{"refresh"});
  // The address is still the base address given to setHtml, so the click ran the command and did
  // not navigate.
  EXPECT_EQ(page.url(), QUrl("http://localhost/"));
}

