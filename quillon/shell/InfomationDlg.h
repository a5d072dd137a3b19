// The upgrade dialog: it offers a newer version (the two version numbers,
// what changed and the files to fetch) and, once the user starts it, runs
// the upgrade. Each file is asked as a fixed file and the next one when
// the last arrived; the archive is unpacked on a worker thread into the Up
// folder while its row counts the entries; then the marker is written and
// the program closes so that the loader applies the update. The main frame
// is hidden while the dialog is up.
#pragma once

#include <QDialog>

#include <string>
#include <thread>

#include "platform/qt/MessageWindow.h"
#include "quillon/shell/Infomation.h"

class QPushButton;
class QTreeWidget;

namespace shell {

class CReplyDispatcher;
class QuoteRequestSink;

class CInfomationDlg : public QDialog, public platform::MessageWindow {
  Q_OBJECT

 public:
  enum {
    IDD = 196,
    IDC_OLD_VERSION = 1164,
    IDC_NEW_VERSION = 1002,
    IDC_DESCRIPTION = 1109,
    IDC_FILES = 1192,
    IDC_QUIT = 1031,
    IDC_START = 1,
  };
  static constexpr char kCaption[] = "岚曜行情 升级提示";
  static constexpr char kRestartText[] = "请重新运行软件以完成升级...";
  static constexpr char kUnpackFailedText[] = "解压失败";
  static constexpr char kMarkerFailedText[] = "升级标记文件无法写入，升级没有完成。";
  // A file of the upgrade could not be put in place (%s: its name).
  static constexpr char kFileFailedText[] = "无法更新文件 %s，升级没有完成。";

  // `frame` is the main frame: hidden while the dialog is up, closed when
  // the upgrade ends or the user quits.
  CInfomationDlg(CInfomation& info, CReplyDispatcher& dispatcher, QuoteRequestSink& session, QWidget& frame);
  ~CInfomationDlg() override;

  // Button 1, and again after each fetched file and after the unpacking.
  void OnStartUpgrade();
  // Button 1031: the program closes; no marker is written, so nothing is
  // applied.
  void OnQuit();
  // The status column of the file being fetched.
  void ShowReceiveProgress(int32_t total, int32_t received);
  // The archive's row: "解压:" and one asterisk per entry, modulo 25.
  void ShowUnpackProgress(int entries);

  QTreeWidget* GetFileList() const { return files_; }
  int GetArchiveRow() const { return archiveRow_; }

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  void showEvent(QShowEvent* event) override;
  // Closing the dialog quits like button 1031: the frame stays hidden.
  void reject() override { OnQuit(); }

 private:
  void StartUnpack();
  void OnUnpackDone(int result);
  // The upgrade stops short without a marker: the row and a box say why,
  // and the dialog stays for 退出.
  void FailUpgrade(int row, const std::string& text);
  void SetStatus(int row, const std::string& text);

  CInfomation& info_;
  CReplyDispatcher& dispatcher_;
  QuoteRequestSink& session_;
  QWidget& frame_;
  std::thread worker_;
  int archiveRow_ = -1;
  // Children, owned by the dialog's widget tree.
  QTreeWidget* files_ = nullptr;
  QPushButton* start_ = nullptr;
};

}  // namespace shell
