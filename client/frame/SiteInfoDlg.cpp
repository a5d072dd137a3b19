#include "client/frame/SiteInfoDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "client/shell/SaveFailure.h"
#include "platform/qt/FindControl.h"

CSiteInfoDlg::CSiteInfoDlg(const frame::SiteLine& tradeServer, frame::QuoteSiteAccess access, QWidget* parent)
    : QDialog(parent),
      access_(std::move(access)),
      trade_(new QLabel(this)),
      quote_(new QLabel(this)),
      select_(new QPushButton(QStringLiteral("选择行情站点"), this)) {
  setWindowTitle(QStringLiteral("站点信息"));
  // Site names come from the site file and the registry: shown as text.
  trade_->setTextFormat(Qt::PlainText);
  quote_->setTextFormat(Qt::PlainText);
  platform::SetControlId(trade_, 1203);
  platform::SetControlId(quote_, 1204);
  platform::SetControlId(select_, 1205);
  auto* quit = new QPushButton(QStringLiteral("退出"), this);
  platform::SetControlId(quit, 1);
  quit->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(trade_);
  layout->addWidget(quote_);
  layout->addWidget(select_, 0, Qt::AlignLeft);
  layout->addWidget(quit, 0, Qt::AlignHCenter);
  connect(quit, &QPushButton::clicked, this, &QDialog::accept);
  connect(select_, &QPushButton::clicked, this, &CSiteInfoDlg::OnSelectQuoteSite);

  trade_->setText(QString::fromStdString(frame::FormatSiteLine("交易站点:", tradeServer)));
  if (ShowQuoteSite()) return;
  quote_->setText(QStringLiteral("行情站点:未连接"));
  timer_ = startTimer(kPollMs);
}

bool CSiteInfoDlg::ShowQuoteSite() {
  const std::optional<frame::SiteLine> site = access_.chosen ? access_.chosen() : std::nullopt;
  if (!site) return false;
  quote_->setText(QString::fromStdString(frame::FormatSiteLine("行情站点:", *site)));
  select_->hide();
  return true;
}

void CSiteInfoDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_ || !ShowQuoteSite()) return;
  killTimer(timer_);
  timer_ = 0;
}

void CSiteInfoDlg::OnSelectQuoteSite() {
  shell::AnalysisQuoteSites sites;
  const int index = frame::PickQuoteSite(access_, sites, this);
  // A site chosen meanwhile stays; otherwise the pick is stored and the
  // connection starts over with it.
  if (access_.chosen && access_.chosen()) return;
  // The connection starts over with the stored choice: a pick that cannot
  // be stored is told, and the connection goes on as it was.
  if (index >= 0 && !shell::SaveQuoteSite(sites, index)) {
    shell::TellSaveFailed(this);
    return;
  }
  if (access_.reconnect) access_.reconnect();
}
