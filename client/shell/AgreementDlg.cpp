/*
 * Shows an agreement page with a question and two buttons and reports the choice as the dialog's
 * accept or reject result. The constructor makes the controls, loads the page from the program
 * folder, sets pictures in the skinned look and picks the window's size, but gives the controls no
 * position. That is left to resizeEvent, which lays them out from the current width and height.
 */
#include "client/shell/AgreementDlg.h"

#include <vector>

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

#include "client/shell/ProgramFiles.h"
#include "common/QmvButton.h"
#include "platform/CodePage.h"
#include "platform/WholeFile.h"
#include "platform/qt/FindControl.h"

namespace {

constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 25;
constexpr int kPictureSize = 18;
constexpr int kTemplateWidth = 600;
constexpr int kTemplateHeight = 450;

QString ReadAgreement(const std::string& programFolder) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(shell::GetModuleDir(programFolder) + CAgreementDlg::kPageFile, bytes)) return {};
  // The page's bytes are in the ANSI code page and fromStdString expects UTF-8, so they are
  // converted first.
  return QString::fromStdString(platform::AnsiToUtf8(std::string(bytes.begin(), bytes.end())));
}

// The button of the skin flag's look: skinned, it draws its picture itself;
// the icon names it to the system look.
UI::CQmvButton* MakeButton(QWidget* dialog, const QString& text, int skinMode) {
  auto* button = new UI::CQmvButton(UI::QmvLookForSkinMode(skinMode), dialog);
  button->setText(text);
  return button;
}

void SetPicture(QPushButton* button, const std::string& programFolder, const char* name) {
  const std::string path = shell::GetUiResPath(programFolder, name);
  button->setIcon(QIcon(QString::fromStdString(path)));
  button->setIconSize(QSize(kPictureSize, kPictureSize));
  // Only a CQmvButton can draw the picture itself; another button keeps just the icon.
  if (auto* skinned = dynamic_cast<UI::CQmvButton*>(button)) skinned->SetImage(path, kPictureSize, kPictureSize);
}

}  // namespace

CAgreementDlg::CAgreementDlg(QWidget* page, const std::string& programFolder, int skinMode)
    : QDialog(page),
      question_(new QLabel(QStringLiteral("您是否同意上述所有条款并进行定期定额协议维护？ "), this)),
      accept_(MakeButton(this, QStringLiteral("我同意"), skinMode)),
      decline_(MakeButton(this, QStringLiteral("我不同意"), skinMode)),
      html_(new QTextBrowser(this)) {
  setWindowTitle(QStringLiteral("岚曜证券定期定额基金投资计划协议书"));
  setSizeGripEnabled(true);
  platform::SetControlId(question_, 1069);
  platform::SetControlId(accept_, 1);
  platform::SetControlId(decline_, 2);
  platform::SetControlId(html_, 1183);
  html_->setOpenLinks(false);
  html_->setHtml(ReadAgreement(programFolder));
  if (skinMode == 1) {
    SetPicture(accept_, programFolder, "weituo");
    SetPicture(decline_, programFolder, "qinchu");
  }
  connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
  connect(decline_, &QPushButton::clicked, this, &QDialog::reject);
  // Over the page that opened it, or the template's size.
  if (page && page->isVisible()) {
    // A dialog is a window of its own and is placed in screen coordinates, so the page's corner is
    // mapped to them.
    setGeometry(QRect(page->mapToGlobal(QPoint(0, 0)), page->size()));
  } else {
    resize(kTemplateWidth, kTemplateHeight);
  }
}

void CAgreementDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int w = width();
  const int h = height();
  // At 600 by 450 the page gets 600 by 370, the question lies from 382 to 415 and the buttons from
  // 420 to 445. The buttons are centred on the quarter points, 50 being half their width: 600 / 4
  // - 50 = 100 and 1800 / 4 - 50 = 400.
  html_->setGeometry(0, 0, w, h - 80);
  question_->setGeometry(10, h - 68, w - 20, 33);
  accept_->setGeometry(w / 4 - 50, h - 30, kButtonWidth, kButtonHeight);
  decline_->setGeometry(3 * w / 4 - 50, h - 30, kButtonWidth, kButtonHeight);
}
