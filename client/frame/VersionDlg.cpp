/*
 * Shows the local version with a download link, or a notice of a newer version. The constructor
 * lays out the controls, and the texts are filled in at each show event, so SetNoticeMode has to
 * be called before the dialog is shown.
 */
#include "client/frame/VersionDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/frame/LinkLabel.h"
#include "platform/Printf.h"
#include "platform/qt/FindControl.h"

namespace {

constexpr char kTitle[] = "查看版本";
constexpr char kNoticeText[] = "交易软件有最新版本，请下载更新。";
constexpr char kLinkText[] = "进入软件下载主页，请点击这里。";

}  // namespace

CVersionDlg::CVersionDlg(const std::string& localVersion, const std::string& downloadPage, QWidget* parent)
    : QDialog(parent), localVersion_(localVersion), version_(new QLabel(this)), link_(new CLinkLabel(this)) {
  platform::SetControlId(version_, 1032);
  version_->setTextFormat(Qt::PlainText);  // the version as the version file holds it
  platform::SetControlId(link_, 1029);
  link_->SetURL(QString::fromStdString(downloadPage));
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  platform::SetControlId(ok, 1);
  ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(version_);
  layout->addWidget(link_);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void CVersionDlg::showEvent(QShowEvent* event) {
  Initialise();
  QDialog::showEvent(event);
}

void CVersionDlg::Initialise() {
  setWindowTitle(QString::fromUtf8(kTitle));
  version_->setText(QString::fromStdString(platform::Printf("交易客户端当前版本：%s", localVersion_.c_str())));
  // Notice mode overwrites the texts just set; an empty title_ leaves kTitle.
  if (noticeMode_) {
    if (!title_.empty()) setWindowTitle(QString::fromStdString(title_));
    version_->setText(QString::fromUtf8(kNoticeText));
    // The mode lasts for one show: shown again without another SetNoticeMode, the dialog is back
    // to its own title and the version line.
    noticeMode_ = false;
  }
  link_->setText(QString::fromUtf8(kLinkText));
}
