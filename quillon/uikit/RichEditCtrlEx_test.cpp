/*
 * Drives the rich edit, its find dialog and the marks dialog with key presses, mouse clicks and
 * direct calls, and checks what comes out: file bytes, message boxes, selections and outgoing
 * requests. Effects outside the widgets are caught on the way: askSavePath supplies the file name,
 * openLink records addresses, Owner keeps what the marks dialog sends, and ScriptedMessageBoxes
 * holds the boxes shown. The last two tests walk a list of roads, so that every way of saving in
 * it has to end the same. Both take their widgets from ShownEdit, which must be exposed before
 * input is sent.
 */
#include "quillon/uikit/RichEditCtrlEx.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/WriteFault.h"
#include "platform/qt/SaveFileDialog.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/uikit/HistoryCombo.h"
#include "quillon/uikit/MineDlg.h"
#include "quillon/uikit/RichFindDialog.h"
#include "testing/MenuClicks.h"
#include "testing/SaveDialogAnswer.h"
#include "testing/TestSupport.h"

namespace {

// The scheme is compared without regard to case, and a scheme with nothing after it is refused as
// firmly as a foreign one.
TEST(RichEditCtrlEx, OnlyWebAndMailAddressesOpen) {
  struct Case {
    const char* address;
    bool opens;
  } cases[] = {
      {"http://www.example.com/a?b=1", true},
      {"https://example.com", true},
      {"mailto:help@example.com", true},
      {"HTTP://EXAMPLE.COM", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"http://", false},
      {"mailto:", false},
      {"/usr/bin/xterm", false},
      {"--help", false},
      {"smb://host/share", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableLink(c.address), c.opens) << c.address;
}

// A lone carriage return gains a line feed, while an existing pair stays one line end. So
// "\r\r\n\r" holds three ends (lone, pair, lone) and comes out as three pairs. The line of 70000
// characters is longer than a 16-bit length can count.
TEST(RichEditCtrlEx, SavedTextGetsLineFeedsAndKeepsLongLines) {
  const std::string longLine(70000, 'x');
  struct Case {
    std::string text, saved;
  } cases[] = {
      {"a\rb\r", "a\r\nb\r\n"},
      {"a\r\nb", "a\r\nb"},
      {"\r\r\n\r", "\r\n\r\n\r\n"},
      {longLine + "\r" + longLine, longLine + "\r\n" + longLine},
  };
  for (const Case& c : cases) EXPECT_EQ(AddLineFeeds(c.text), c.saved) << c.text.substr(0, 10);

  CRichEditCtrlEx edit;
  // The text goes in with a bare line feed and Chinese characters; the file is expected to hold CR
  // LF and the bytes of the ANSI code page, not UTF-8.
  edit.SetText("第一行\n" + longLine);
  const std::string path = hollis::test::MakeTempDir("rich") + "/out.txt";
  edit.askSavePath = [&](std::string& chosen) {
    chosen = path;
    return true;
  };
  edit.OnCommand(ID_RICH_SAVE);
  EXPECT_EQ(hollis::test::ReadFile(path), platform::Utf8ToAnsi("第一行") + "\r\n" + longLine);

  // Made only after the good save, so the single box counted below belongs to the save that fails.
  platform::ScriptedMessageBoxes boxes;
  // The folder does not exist, so the file cannot be opened and the box has to name the full path.
  edit.askSavePath = [](std::string& chosen) {
    chosen = "/nonexistent-folder/out.txt";
    return true;
  };
  edit.Save();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "无法打开文件:/nonexistent-folder/out.txt!");
}

TEST(RichEditCtrlEx, KeysCommandsAndLinks) {
  QWidget parent;
  // Records the key presses that arrive at the parent, which are the ones the edit did not keep.
  // Returning false lets the event go on as if nobody had watched.
  struct KeyProbe : QObject {
    std::vector<int> keys;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(event)->key());
      return false;
    }
  } probe;
  parent.installEventFilter(&probe);
  // Owned by the parent, which deletes it; the test must not.
  auto* edit = new CRichEditCtrlEx(&parent);
  std::vector<std::string> opened;
  edit->openLink = [&](const std::string& address) {
    opened.push_back(address);
    return true;
  };
  edit->SetText("见 http://example.com/x 或 file:///etc/passwd");
  parent.show();

  // Up and Down stay in the edit until the flag is cleared; Tab, Left,
  // Right and Escape always reach the parent.
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Left, Qt::Key_Escape}) QTest::keyClick(edit, key);
  // Clears the flag that kept Up and Down in the edit, so the same Down key now gets through.
  edit->SetFlags(0);
  QTest::keyClick(edit, Qt::Key_Down);
  // Down was pressed twice but shows up once, at the end: the press before SetFlags(0) stayed in
  // the edit.
  EXPECT_EQ(probe.keys, (std::vector<int>{Qt::Key_Left, Qt::Key_Escape, Qt::Key_Down}));

  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit->textCursor().selectedText().size(), edit->toPlainText().size());
  QTest::keyClick(edit, Qt::Key_F, Qt::ControlModifier);
  CRichFindDialog* find = edit->GetFindDialog();
  ASSERT_NE(find, nullptr);
  QTest::keyClick(edit, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(edit->GetFindDialog(), find) << "Ctrl+F twice shows the same dialog";

  // The text's links: only the web address is opened.
  edit->OnLink("http://example.com/x");
  // Refused before openLink is called, so the list still holds one address.
  edit->OnLink("file:///etc/passwd");
  EXPECT_EQ(opened, std::vector<std::string>{"http://example.com/x"});
  // Drops the selection left by Ctrl+A before the click.
  edit->moveCursor(QTextCursor::Start);
  // The cursor returned by find stands at the end of "example", in the middle of the address, so a
  // click there hits the link. cursorRect gives viewport coordinates, which is why the click goes
  // to the viewport and not to the edit.
  const QRect at = edit->cursorRect(QTextCursor(edit->document()->find("example")));
  QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, at.center());
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened.back(), "http://example.com/x");
}

// Each search starts where the last match ended, so the loop visits offsets 0, 11 and 17 and stops
// at the fourth call, which shows the box. "alphabet" counts as a match because whole word is
// still off.
TEST(RichFindDialog, FindsDownAndUpAndSaysWhenNothingIsLeft) {
  CRichEditCtrlEx edit;
  edit.SetText("Alpha beta ALPHA alphabet");
  edit.Find();
  CRichFindDialog& find = *edit.GetFindDialog();
  find.GetHistory()->setEditText("alpha");
  edit.moveCursor(QTextCursor::Start);
  platform::ScriptedMessageBoxes boxes;
  std::vector<int> starts;
  while (find.FindNext()) starts.push_back(edit.textCursor().selectionStart());
  EXPECT_EQ(starts, (std::vector<int>{0, 11, 17}));
  EXPECT_EQ(edit.textCursor().selectionStart(), 17) << "the old selection stays";
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "已到达结尾部分，未找到搜索内容！");
  // Four searches for the same text went through the history; the text is found there at the top.
  EXPECT_EQ(find.GetHistory()->findText("alpha"), 0);

  // Up, whole word, match case: from "alphabet" back to "ALPHA" only.
  find.GetMatchCase()->setChecked(true);
  find.GetWholeWord()->setChecked(true);
  find.GetUp()->setChecked(true);
  // The selection still starts at 17. Above it stand only "Alpha" and "ALPHA", which differ from
  // "alpha" in case, so the search fails and a second box appears.
  EXPECT_FALSE(find.FindNext());
  EXPECT_EQ(boxes.Shown().size(), 2u);
  find.GetHistory()->setEditText("ALPHA");
  EXPECT_TRUE(find.FindNext());
  EXPECT_EQ(edit.textCursor().selectionStart(), 11);
}

// The owner of the marks dialog: connection state, and what was sent.
struct Owner : InfoRequestPath {
  virtual ~Owner() = default;
  bool connected = true;
  std::vector<std::vector<uint8_t>> requests, packets;
  std::vector<uint16_t> serials;
  bool IsInfoConnected() override { return connected; }
  // Both lists grow together, so serials[i] belongs to requests[i].
  void SendInfoRequest(std::vector<uint8_t>& packet, uint16_t serial, bool) override {
    requests.push_back(packet);
    serials.push_back(serial);
  }
  void SendInfoPacket(std::vector<uint8_t>& packet) override { packets.push_back(packet); }
};

// Makes an index entry from a date written as yyyymmdd: 20080110 gives year 2008, month 1 and day
// 10 by division and remainder. The version is ten times the id, so the two cannot be mixed up
// unnoticed in a request.
InfoIndexEntry Entry(int32_t id, int32_t date, const char* title) {
  InfoIndexEntry entry{};
  entry.id = id;
  entry.version = id * 10;
  entry.vendor = 4;
  std::tm day{};
  // std::tm counts years from 1900 and months from 0.
  day.tm_year = date / 10000 - 1900;
  day.tm_mon = date / 100 % 100 - 1;
  day.tm_mday = date % 100;
  day.tm_hour = 10;
  // mktime reads the fields as local time.
  entry.time = static_cast<int32_t>(std::mktime(&day));
  std::strncpy(entry.title, title, sizeof entry.title);
  return entry;
}

// Builds the server's answer for one item: a header, two title bytes and the text. The length
// field counts bytes, so the text must already be in the code page it is sent in.
std::vector<uint8_t> TextReply(int32_t id, const StockKey& key, const std::string& text) {
  // Two title bytes, then the text.
  std::vector<uint8_t> reply(kInfoPacketData + 2 + text.size(), 'T');
  // Clears the header only. The two title bytes keep the 'T' of the fill, so a dialog that ignored
  // the skip of 2 would show "TT" before the text.
  std::fill(reply.begin(), reply.begin() + kInfoPacketData, 0);
  std::copy(text.begin(), text.end(), reply.begin() + kInfoPacketData + 2);
  WriteAt(reply.data(), 2, HQ_INFO_TEXT);
  WriteAt(reply.data(), kInfoPacketKey, key);
  WriteAt(reply.data(), kInfoPacketId, id);
  reply[kInfoPacketType] = kInfoPlainText;
  WriteAt(reply.data(), kInfoPacketTextSkip, uint16_t{2});
  WriteAt(reply.data(), kInfoPacketTextLength, static_cast<int32_t>(text.size()));
  return reply;
}

// Follows one dialog from a hidden, unasked list through a request and its possible answers to the
// offline tips. The steps build on each other: the answers are judged against the item chosen by
// SelectByDate.
TEST(MineDlg, ListsTitlesAsksTheChosenTextAndShowsOnlyItsAnswer) {
  Owner owner;
  CMineDlg dialog(owner, nullptr);
  StockKey key{};
  // The literal is split because a hex escape takes in all the hex digits that follow; joined, the
  // "600000" would become part of "\x02".
  std::memcpy(&key, "\x01\x02" "600000", 8);
  dialog.SetStockAndKind(0, key);
  const InfoIndexEntry entries[] = {Entry(1, 20080102, "one"), Entry(2, 20080110, "two"), Entry(3, 20080120, "three")};

  // Hidden: filled, nothing chosen, nothing sent.
  dialog.SetIndexEntries(entries, 3);
  ASSERT_EQ(dialog.GetTitleList()->count(), 3);
  EXPECT_EQ(dialog.GetTitleList()->item(1)->text(), "20080110: two");
  EXPECT_EQ(dialog.GetTitleList()->currentRow(), -1);
  EXPECT_TRUE(owner.requests.empty());

  // Between two titles the nearer one is chosen and its text asked.
  EXPECT_TRUE(dialog.SelectByDate(20080112));
  EXPECT_EQ(dialog.GetTitleList()->currentRow(), 1);
  ASSERT_EQ(owner.requests.size(), 1u);
  const std::vector<uint8_t>& request = owner.requests[0];
  // The request carries its type at offset 2, the vendor at 4, the eight key bytes at 6, the id at
  // 14 and the version at 18; for id 2 the version is 20.
  EXPECT_EQ(ReadAt<uint16_t>(request.data(), 2), HQ_INFO_TEXT);
  EXPECT_EQ(request[4], 4);
  EXPECT_EQ(ReadAt<int32_t>(request.data(), 14), 2);
  EXPECT_EQ(ReadAt<int32_t>(request.data(), 18), 20);
  EXPECT_EQ(std::memcmp(request.data() + 6, &key, 8), 0);
  EXPECT_EQ(owner.serials[0], 1);
  // Stays until a fitting answer arrives, which lets the checks below tell an ignored reply from a
  // shown one.
  EXPECT_EQ(dialog.GetTextControl()->toPlainText(), "请求数据，请等待...");

  // Item 1 has the right key but is not the chosen item 2.
  const std::vector<uint8_t> old = TextReply(1, key, "old");
  dialog.ShowInfoText(old.data(), old.size());
  EXPECT_EQ(dialog.GetTextControl()->toPlainText(), "请求数据，请等待...") << "another item";
  const std::vector<uint8_t> answer = TextReply(2, key, platform::Utf8ToAnsi("正文"));
  // One byte short, so the length in the header reaches past the end of the data.
  std::vector<uint8_t> cut(answer.begin(), answer.end() - 1);
  dialog.ShowInfoText(cut.data(), cut.size());
  EXPECT_EQ(dialog.GetTextControl()->toPlainText(), "请求数据，请等待...") << "a text past the reply";
  dialog.ShowInfoText(answer.data(), answer.size());
  EXPECT_EQ(dialog.GetTextControl()->toPlainText(), "正文");
  // An empty text is reported although its id 9 is not the chosen 2.
  const std::vector<uint8_t> empty = TextReply(9, key, "");
  dialog.ShowInfoText(empty.data(), empty.size());
  EXPECT_EQ(dialog.GetTextControl()->toPlainText(), "服务器上没有数据");

  // The tips of the day go straight to the server; offline the dialog says
  // there is no local text first.
  owner.connected = false;
  dialog.SetStockAndKind(CMineDlg::kTipsKind, StockKey{});
  dialog.show();
  // Visible this time, the dialog ends on row 0 by itself. Its question went out through
  // SendInfoPacket, so the count of requests stays at the one from before.
  dialog.SetIndexEntries(entries, 3);
  EXPECT_EQ(dialog.GetTitleList()->currentRow(), 0);
  EXPECT_EQ(owner.packets.size(), 1u);
  EXPECT_EQ(owner.requests.size(), 1u);
  EXPECT_EQ(dialog.GetTextControl()->toPlainText(), "没有本地数据");

  // With no entries there is no nearest title to choose.
  CMineDlg empty_(owner, nullptr);
  EXPECT_FALSE(empty_.SelectByDate(20080101));
}

// An edit shown in a window of its own, with the roads by which a user
// saves its text: Ctrl+S and the context menu's 保存.
struct ShownEdit {
  struct Road {
    const char* name;
    std::function<bool()> run;
  };

  explicit ShownEdit(const std::string& text) : edit(new CRichEditCtrlEx(&parent)) {
    edit->resize(300, 200);
    edit->SetText(text);
    parent.show();
  }
  // Waits until the window system really shows the window; call it before sending clicks or keys.
  bool Exposed() { return QTest::qWaitForWindowExposed(&parent); }
  // The roads hold this pointer, so the list must not outlive the ShownEdit it came from.
  std::vector<Road> SaveRoads() const {
    return {{"Ctrl+S",
             [this] {
               QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
               // Says only that the key was sent. Whether the save worked is for the caller to
               // check.
               return true;
             }},
            {"context menu", [this] {
               return hollis::test::RightClickAndChoose(*edit->viewport(), QPoint(20, 20), "保存(S)\tCtrl+S");
             }}};
  }

  // Has to stand before edit, as the constructor passes it on as the edit's parent.
  QWidget parent;
  CRichEditCtrlEx* edit;
};

}  // namespace

// Saving over a file on a full disk, by the key and by the context menu:
// the box names the file, the old file stays byte for byte and nothing is
// left beside it; with room again the same road writes the text.
TEST(RichEditCtrlEx, ASaveThatCannotWriteSaysSoAndKeepsTheOldFile) {
  ShownEdit shown("新的内容\n第二行");
  ASSERT_TRUE(shown.Exposed());
  CRichEditCtrlEx* edit = shown.edit;
  const std::string folder = hollis::test::MakeTempDir("richsave");
  const std::string path = folder + "/old.txt";
  edit->askSavePath = [&](std::string& chosen) {
    chosen = path;
    return true;
  };
  // 68000 + 2 + 888 = 68890 bytes, far more than the new text, so a file that was cut or partly
  // overwritten cannot compare equal.
  const std::string old = std::string(68000, 'x') + "\r\n" + std::string(890 - 2, 'y');
  const std::string saved = platform::Utf8ToAnsi("新的内容") + "\r\n" + platform::Utf8ToAnsi("第二行");
  for (const ShownEdit::Road& road : shown.SaveRoads()) {
    SCOPED_TRACE(road.name);
    // Put back for each road, because the one before ended with a good save over it.
    hollis::test::WriteFile(path, old);
    platform::ScriptedMessageBoxes boxes;
    {
      // Lives in a block of its own, so the fault is gone before the second run below.
      const platform::WriteFault full(folder);
      ASSERT_TRUE(road.run());
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "无法写入文件:" + path + "!");
    EXPECT_EQ(hollis::test::ReadFile(path), old);
    EXPECT_EQ(hollis::test::FolderEntries(folder), std::vector<std::string>{"old.txt"});

    ASSERT_TRUE(road.run());
    // Still the one box from the failed try: a good save says nothing.
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(hollis::test::ReadFile(path), saved);
  }
}

// Saving the text with ".txt" typed into the save dialog, by the key, by
// the context menu and by the marks dialog's tool bar: the name names no
// file, so one box says so and nothing is written.
TEST(RichEditCtrlEx, ATextNamedOnlyByItsExtensionIsRefused) {
  ShownEdit shown("内容");
  ASSERT_TRUE(shown.Exposed());
  Owner owner;
  CMineDlg marks(owner, nullptr);
  marks.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&marks));
  std::vector<ShownEdit::Road> roads = shown.SaveRoads();
  roads.push_back({"信息地雷 → 保存", [&] {
                     QAction* save = hollis::test::FindMenuAction(*marks.GetToolBar(), QStringLiteral("保存"));
                     // A missing button makes the road itself fail, instead of passing as a save
                     // that wrote nothing.
                     if (!save) return false;
                     QTest::mouseClick(marks.GetToolBar()->widgetForAction(save), Qt::LeftButton);
                     return true;
                   }});
  for (const ShownEdit::Road& road : roads) {
    SCOPED_TRACE(road.name);
    // A new folder for each road, so the check for an empty one speaks of this road alone.
    const std::string folder = hollis::test::MakeTempDir("richname");
    platform::ScriptedMessageBoxes boxes;
    // Set up before the road runs, as the dialog opens and is answered inside that call.
    hollis::test::SaveDialogAnswer answer(folder + "/.txt");
    ASSERT_TRUE(road.run());
    // Without this an empty folder would prove nothing, since the dialog might never have come up.
    ASSERT_TRUE(answer.answered);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    if (!boxes.Shown().empty()) {
      EXPECT_EQ(boxes.Shown()[0].text, platform::kNoFileNameText);
    }
    EXPECT_TRUE(hollis::test::FolderEntries(folder).empty());
  }
}
