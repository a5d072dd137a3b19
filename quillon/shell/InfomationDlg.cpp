/*
 * Runs the upgrade as a chain of calls to OnStartUpgrade, which does the one step CInfomation
 * names and returns, so the window keeps answering between steps. The button makes the first call,
 * and a successful unpacking makes another through WM_UNPACK_DONE. The unpacking thread touches no
 * widget: it posts messages to the window handle, and WindowProc turns them into row texts. File
 * rows stand in the order of CInfomation's files with the archive's row behind them, so a row
 * number is enough to report a status. Fetching switches the session's resynchronisation off;
 * unpacking, failing and finishing switch it on again.
 */
#include "quillon/shell/InfomationDlg.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include "platform/MessageBox.h"
#include "platform/Printf.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WindowMessages.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/shell/QuoteRequestSink.h"
#include "quillon/shell/ReplyDispatcher.h"
#include "quillon/shell/UpdatePackage.h"

namespace shell {

namespace {

constexpr uint32_t WM_UNPACK_PROGRESS = WM_USER + 196;
constexpr uint32_t WM_UNPACK_DONE = WM_USER + 197;
constexpr int kFileColumnWidth = 150;
// The row shows 0 to 24 asterisks: entry 24 gives 24 of them, entry 25 none and entry 26 one.
constexpr int kStarsModulo = 25;

QLineEdit* ReadOnlyEdit(const QString& text, int id, QWidget* parent) {
  auto* edit = platform::MakeControl<QLineEdit>(parent, id, text);
  edit->setReadOnly(true);
  return edit;
}

}  // namespace

CInfomationDlg::CInfomationDlg(CInfomation& info, CReplyDispatcher& dispatcher, QuoteRequestSink& session,
                               QWidget& frame)
    : QDialog(&frame), info_(info), dispatcher_(dispatcher), session_(session), frame_(frame) {
  setWindowTitle(QString::fromUtf8(kCaption));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("当前版本号:"), this), 0, 0);
  grid->addWidget(ReadOnlyEdit(QString::number(info.GetOldVersion()), IDC_OLD_VERSION, this), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("新 版本 号:"), this), 0, 2);
  grid->addWidget(ReadOnlyEdit(QString::number(info.GetNewVersion()), IDC_NEW_VERSION, this), 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("升级内容："), this), 1, 0, 1, 4);
  auto* description = platform::MakeControl<QPlainTextEdit>(this, IDC_DESCRIPTION, QString::fromStdString(info.GetDescription()));
  description->setReadOnly(true);
  description->setMaximumHeight(90);
  grid->addWidget(description, 2, 0, 1, 4);

  files_ = platform::MakeControl<QTreeWidget>(this, IDC_FILES);
  files_->setRootIsDecorated(false);
  files_->setHeaderLabels({QStringLiteral("升级文件"), QStringLiteral("升级状态")});
  files_->header()->resizeSection(0, kFileColumnWidth);
  files_->header()->setStretchLastSection(true);
  const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
  // SetStatus finds a file's row by GetFetchRow, so the rows must keep the order of GetFiles and
  // must not be sorted.
  for (const UpgradeFileItem& file : info.GetFiles()) {
    auto* row = new QTreeWidgetItem(files_, {QString::fromStdString(file.name), QString()});
    row->setIcon(0, icon);
  }
  grid->addWidget(files_, 3, 0, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("软件已经更新，请现在升级最新软件"), this), 4, 0, 1, 4);

  start_ = platform::MakeControl<QPushButton>(this, IDC_START, QStringLiteral("升级"));
  start_->setDefault(true);
  auto* quit = platform::MakeControl<QPushButton>(this, IDC_QUIT, QStringLiteral("退出"));
  grid->addWidget(start_, 5, 2);
  grid->addWidget(quit, 5, 3);

  connect(start_, &QPushButton::clicked, this, &CInfomationDlg::OnStartUpgrade);
  connect(quit, &QPushButton::clicked, this, &CInfomationDlg::OnQuit);
  resize(420, 360);
}

CInfomationDlg::~CInfomationDlg() {
  // The worker reports through the handle, which dies with the dialog; it
  // is waited for so that it never outlives what it unpacks into.
  if (worker_.joinable()) worker_.join();
}

void CInfomationDlg::showEvent(QShowEvent* event) {
  frame_.hide();
  QDialog::showEvent(event);
}

void CInfomationDlg::OnStartUpgrade() {
  // Nothing here enables the button again, so the user starts the upgrade once and the later steps
  // call this method themselves.
  start_->setEnabled(false);
  std::string name;
  switch (info_.OnStartUpgrade(name)) {
    case UpgradeStep::kNone: return;
    case UpgradeStep::kFetch:
      // A resynchronisation would ask the quotes again in the middle of
      // the files.
      session_.SetResync(false);
      dispatcher_.AskFixedFile(name);
      return;
    case UpgradeStep::kUnpack:
      session_.SetResync(true);
      StartUnpack();
      return;
    case UpgradeStep::kFailed:
      session_.SetResync(true);
      // A failure at the old marker comes before any file: GetFetchRow is then -1, no row takes
      // the text and only the box names the file.
      FailUpgrade(info_.GetFetchRow(), platform::Printf(kFileFailedText, info_.GetFailedFile().c_str()));
      return;
    case UpgradeStep::kFinish:
      session_.SetResync(true);
      // Without the marker the loader applies nothing: a restart would
      // start the old program, so the user is told and the dialog stays.
      if (!info_.WriteMarker()) {
        FailUpgrade(archiveRow_, kMarkerFailedText);
        return;
      }
      platform::MessageBox(kRestartText, "提示");
      OnQuit();
      return;
  }
}

void CInfomationDlg::FailUpgrade(int row, const std::string& text) {
  SetStatus(row, text);
  platform::MessageBox(text, "提示");
}

// The frame is the context object of the queued call, so Qt drops the call if the frame is
// destroyed first; the lambda does not use the dialog.
void CInfomationDlg::OnQuit() {
  // Posted, as the close command is: the dialog's own handlers end first.
  QMetaObject::invokeMethod(&frame_, [frame = &frame_] { frame->close(); }, Qt::QueuedConnection);
}

void CInfomationDlg::StartUnpack() {
  // Taken before the row is added, the count is the new row's index: after three files (0 to 2)
  // the archive gets row 3.
  archiveRow_ = files_->topLevelItemCount();
  new QTreeWidgetItem(files_, {QStringLiteral("解压 Lanyao.LZH"), QString()});
  // The thread works on copies of the handle and the paths, so it reads neither the dialog nor
  // info_ while it runs.
  const platform::HWND window = GetHandle();
  const std::string archive = info_.GetArchivePath();
  const std::string destination = info_.GetUpFolder();
  // Assigning to a std::thread that is still joinable would terminate the program.
  if (worker_.joinable()) worker_.join();
  worker_ = std::thread([window, archive, destination] {
    CUpdatePackage package([window](int entries) {
      platform::PostMessage(window, WM_UNPACK_PROGRESS, static_cast<platform::WPARAM>(entries), 0);
    });
    const int result = package.ExtractArchive(archive, destination);
    platform::PostMessage(window, WM_UNPACK_DONE, static_cast<platform::WPARAM>(result == CUpdatePackage::kDone), 0);
  });
}

platform::LRESULT CInfomationDlg::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_UNPACK_PROGRESS) {
    ShowUnpackProgress(static_cast<int>(wParam));
    return 0;
  }
  // wParam carries only success (1) or failure (0) from the thread; it becomes kDone or kFailed
  // again here.
  if (message == WM_UNPACK_DONE) {
    OnUnpackDone(wParam != 0 ? CUpdatePackage::kDone : CUpdatePackage::kFailed);
    return 0;
  }
  return MessageWindow::WindowProc(message, wParam, lParam);
}

void CInfomationDlg::OnUnpackDone(int result) {
  // A damaged archive writes no marker: the loader applies nothing, and
  // the user can only quit.
  if (result != CUpdatePackage::kDone) {
    SetStatus(archiveRow_, kUnpackFailedText);
    return;
  }
  OnStartUpgrade();
}

void CInfomationDlg::ShowReceiveProgress(int32_t total, int32_t received) {
  std::string text = platform::Printf("总长度:%d  已接收:%d", total, received);
  // An empty file, 0 of 0, counts as complete too.
  if (received == total) text += "  下载完成...";
  SetStatus(info_.GetFetchRow(), text);
}

void CInfomationDlg::ShowUnpackProgress(int entries) {
  SetStatus(archiveRow_, "解压:" + std::string(static_cast<size_t>(entries % kStarsModulo), '*'));
}

// A row that does not exist, such as -1 before the first file or before the unpacking, is passed
// over without an error.
void CInfomationDlg::SetStatus(int row, const std::string& text) {
  QTreeWidgetItem* item = files_->topLevelItem(row);
  if (!item) return;
  item->setText(1, QString::fromStdString(text));
  // repaint draws at once instead of waiting for the event loop, so the text shows even when the
  // caller keeps this thread busy.
  files_->viewport()->repaint();
}

}  // namespace shell
