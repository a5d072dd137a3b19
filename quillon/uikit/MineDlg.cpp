/*
 * Shows a list of titles above a text pane and fetches the text of the current title.
 * SetStockAndKind has to come before a title is chosen, because the request is built from kind_
 * and key_. Every choice ends in OnSelChangeList, which puts up a waiting text, keeps the request
 * in pending_ and sends it through owner_. ShowInfoText later compares the reply with pending_, so
 * a late text for an earlier title is dropped. While code changes the list, filling_ silences its
 * row signal, and the request is then made by one explicit call.
 */
#include "quillon/uikit/MineDlg.h"

#include <QAction>
#include <QListWidget>
#include <QResizeEvent>
#include <QToolBar>

#include <algorithm>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/uikit/RichEditCtrlEx.h"
#include "quillon/uikit/SplitterControl.h"

namespace {

constexpr int kMargin = 7;
constexpr char kCaption[] = "信息地雷";

// The title may fill its array without a terminating zero, so strnlen stops at the array's size.
std::string EntryTitle(const InfoIndexEntry& entry) {
  return platform::AnsiToUtf8(std::string_view(entry.title, strnlen(entry.title, sizeof entry.title)));
}

}  // namespace

CMineDlg::CMineDlg(InfoRequestPath& owner, QWidget* parent) : QDialog(parent, Qt::Window), owner_(owner) {
  platform::SetControlId(this, kDialogId);
  setWindowTitle(QString::fromUtf8(kCaption));
  setSizeGripEnabled(true);
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName("213");
  const std::pair<unsigned, const char*> buttons[] = {{ID_RICH_FIND, "查找"},
                                                      {ID_RICH_SAVE, "保存"},
                                                      {ID_RICH_SELECT_ALL, "全选"},
                                                      {ID_RICH_COPY, "复制"},
                                                      {kCloseCommand, "关闭"}};
  for (const auto& [id, text] : buttons) {
    if (id != ID_RICH_FIND) toolBar_->addSeparator();
    QAction* action = toolBar_->addAction(QString::fromUtf8(text));
    action->setData(id);
    // The id is copied into the lambda because the action outlives the loop.
    connect(action, &QAction::triggered, this, [this, id = id] { OnCommand(id); });
  }
  titles_ = platform::MakeControl<QListWidget>(this, kTitleListId);
  text_ = platform::MakeControl<CRichEditCtrlEx>(this, kTextId);
  text_->setFrameStyle(QFrame::Box | QFrame::Plain);
  text_->SetText("无数据");
  splitter_ = new CSplitterControl(this);
  splitter_->Create(QRect(0, 0, 100, CSplitterControl::kThickness), this, kSplitterId);
  connect(titles_, &QListWidget::currentRowChanged, this, [this] {
    if (!filling_) OnSelChangeList();
  });
  connect(splitter_, &CSplitterControl::Moved, this, [this](int, int delta) { OnSplitterMoved(delta); });
  resize(520, 420);
  // Qt holds back the resize event of a hidden widget until it is shown, so the first layout is
  // made here.
  LayOut();
}

CMineDlg::~CMineDlg() = default;

void CMineDlg::SetStockAndKind(std::uint8_t kind, const StockKey& key) {
  kind_ = kind;
  key_ = key;
}

void CMineDlg::ClearContent() {
  filling_ = true;
  titles_->clear();
  filling_ = false;
  text_->clear();
}

void CMineDlg::SetIndexEntries(const InfoIndexEntry* entries, int count) {
  if (!entries || count < 1) return;
  entries_.assign(entries, entries + count);
  ClearContent();
  filling_ = true;
  for (const InfoIndexEntry& entry : entries_)
    titles_->addItem(QString::fromStdString(platform::Printf("%ld: %s", static_cast<long>(InfoEntryDate(entry)),
                                                             EntryTitle(entry).c_str())));
  filling_ = false;
  // A hidden dialog asks for nothing yet; the owner can still choose a title through SelectByDate.
  if (!isVisible()) return;
  filling_ = true;
  titles_->setCurrentRow(0);
  filling_ = false;
  OnSelChangeList();
}

bool CMineDlg::SelectByDate(std::int32_t date) {
  if (entries_.empty()) return false;
  InfoIndexList list;
  list.Attach(entries_.data(), static_cast<int>(entries_.size()));
  const int found = list.FindNearestDate(date);
  filling_ = true;
  titles_->setCurrentRow(found);
  filling_ = false;
  // Called directly because the list emits no signal when the found row is already the current
  // one.
  OnSelChangeList();
  return true;
}

void CMineDlg::OnSelChangeList() {
  const int row = titles_->currentRow();
  // An empty list has current row -1, and then no request is made.
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  text_->SetText(owner_.IsInfoConnected() ? kInfoWaitText : kInfoNoLocalText);
  pending_ = MakeInfoTextRequest(entries_[static_cast<size_t>(row)], kind_, key_);
  // The send calls take a vector they may change, so they get a copy and pending_ stays fit for
  // comparing with the reply.
  std::vector<std::uint8_t> packet(pending_.begin(), pending_.end());
  if (kind_ == kTipsKind) {
    owner_.SendInfoPacket(packet);
  } else {
    owner_.SendInfoRequest(packet, serial_, true);
  }
}

void CMineDlg::ShowInfoText(const std::uint8_t* reply, std::size_t length) {
  InfoTextReply text;
  if (!ReadInfoTextReply(reply, length, text)) return;
  // An empty reply is reported without being compared with pending_.
  if (text.data.empty()) {
    text_->SetText(kInfoNoServerText);
    return;
  }
  if (AnswersInfoRequest(text, pending_)) text_->SetText(platform::AnsiToUtf8(text.data));
}

void CMineDlg::SetTitleText(const std::string& text) { text_->SetText(text); }

void CMineDlg::OnCommand(unsigned id) {
  if (id == kCloseCommand) {
    reject();
    return;
  }
  text_->OnCommand(id);
}

void CMineDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
}

void CMineDlg::OnSplitterMoved(int delta) {
  // Dragging up by 150 from a height of 120 gives 20, not -30.
  listHeight_ = std::max(20, listHeight_ + delta);
  LayOut();
  update();
}

void CMineDlg::LayOut() {
  const int top = toolBar_->sizeHint().height();
  toolBar_->setGeometry(0, 0, width(), top);
  // Leaves at least 60 pixels below the list where the window allows it. With a 30 pixel tool bar
  // and a height of 150 the limit is 60, so a list of 120 shrinks to 60. The member itself is
  // lowered, so the list keeps that height when the window grows again.
  listHeight_ = std::min(listHeight_, std::max(20, height() - top - 60));
  titles_->setGeometry(kMargin, top + kMargin, width() - 2 * kMargin, listHeight_);
  // QRect::bottom() is the last row inside the rectangle, hence the 1.
  const int barTop = titles_->geometry().bottom() + 1;
  splitter_->setGeometry(kMargin, barTop, width() - 2 * kMargin, CSplitterControl::kThickness);
  const int textTop = barTop + CSplitterControl::kThickness;
  text_->setGeometry(kMargin, textTop, width() - 2 * kMargin, std::max(0, height() - textTop - kMargin));
  splitter_->SetRange(top + kMargin + 20, height() - kMargin - 20);
}
