/*
 * Builds a settings page of one note and one button: the note depends on whether a quote site is
 * already chosen, and the button picks a site, stores it and, if needed, reconnects.
 */
#include "client/frame/SetHqSite.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/shell/SaveFailure.h"
#include "platform/qt/FindControl.h"

namespace {

constexpr char kNote[] = "提示：\n点击下面按钮，选择一个行情站点。\r\n岚曜行情的默认站点也将相应改变。";
constexpr char kConnectedNote[] =
    "提示：\r\n点击下面按钮，选择一个行情站点。\r\n重新登录后生效。岚曜行情的默认站点也将相应改变。";

}  // namespace

CSetHqSite::CSetHqSite(frame::QuoteSiteAccess access, QWidget* parent)
    : QWidget(parent), access_(std::move(access)), note_(new QLabel(this)) {
  setObjectName(QStringLiteral("CSetHqSite"));
  platform::SetControlId(note_, 1069);
  const bool connected = access_.chosen && access_.chosen();
  // The notes mix two kinds of line break; dropping the carriage returns leaves plain newlines for
  // the label.
  note_->setText(QString::fromUtf8(connected ? kConnectedNote : kNote).remove(QLatin1Char('\r')));
  auto* select = new QPushButton(QStringLiteral("选择行情站点"), this);
  platform::SetControlId(select, 1207);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note_);
  layout->addWidget(select, 0, Qt::AlignHCenter);
  layout->addStretch();
  connect(select, &QPushButton::clicked, this, &CSetHqSite::OnSelectQuoteSite);
}

void CSetHqSite::OnSelectQuoteSite() {
  shell::AnalysisQuoteSites sites;
  const int index = frame::PickQuoteSite(access_, sites, this);
  if (index < 0) return;
  // The connection is made to the stored choice: not stored, it stays.
  if (!shell::SaveQuoteSite(sites, index)) {
    shell::TellSaveFailed(this);
    return;
  }
  // A connection that has its site keeps it until the next login, as kConnectedNote says; the
  // reconnect is asked for just when no site is chosen yet.
  if (!(access_.chosen && access_.chosen()) && access_.reconnect) access_.reconnect();
}
