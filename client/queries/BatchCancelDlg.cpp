/*
 * Lists the orders of a batch and drives the batch from button clicks and window messages.
 * OnConfirm starts the batch and SendCancel submits its next request under this window's handle;
 * WM_TRADE_ANSWER then brings the answer to WindowProc, which passes it to the batch and calls
 * SendCancel again. The batch holds all progress, and ShowRows copies it to the controls after
 * each change.
 */
#include "client/queries/BatchCancelDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "client/shell/FrameMessages.h"
#include "client/shell/LoginResult.h"
#include "client/queries/RequestPage.h"
#include "client/shell/PageServices.h"
#include "client/widgets/SkinKit.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr int kIconSize = 16;
// The narrowest a column is sized to.
constexpr int kMinColumnWidth = 10;

// A round mark in the colour of the row's state: sent, accepted, refused,
// waiting (in the order of queries::BatchIcon).
QIcon StateIcon(queries::BatchIcon icon) {
  // Indexed by the value of BatchIcon, so the order here must follow the enum: kRefused is 2 and
  // picks QColor(200, 30, 30).
  static const QColor kColours[] = {QColor(40, 90, 200), QColor(0, 150, 60), QColor(200, 30, 30),
                                    QColor(150, 150, 150)};
  QPixmap picture(kIconSize, kIconSize);
  // A new pixmap has undefined contents; without this fill the corners around the mark would show
  // garbage.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kColours[static_cast<int>(icon)]);
  // The circle is 12 pixels across in the 16 pixel picture, which leaves a margin of 2 on each
  // side.
  painter.drawEllipse(QRectF(2, 2, kIconSize - 4, kIconSize - 4));
  return QIcon(picture);
}

}  // namespace

// Keeps references to the owner and to the caller's flag, so both must outlive the dialog.
CBatchCancelDlg::CBatchCancelDlg(CPageServices& owner, std::vector<queries::OrderRow> orders, bool& started,
                                 QWidget* parent)
    : QDialog(parent),
      owner_(owner),
      batch_(std::move(orders)),
      started_(started),
      text_(platform::MakeControl<QLabel>(this, kTextId)),
      list_(platform::MakeControl<QTreeWidget>(this, kListId)),
      confirm_(widgets::MakeButton(this, QStringLiteral("确  认"), 1, owner.Skinned())),
      quit_(widgets::MakeButton(this, QStringLiteral("退  出"), 2, owner.Skinned())) {
  setWindowTitle(QStringLiteral("撤单确认"));
  confirm_->setDefault(true);

  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setAllColumnsShowFocus(true);
  list_->setIconSize(QSize(kIconSize, kIconSize));
  list_->setHeaderLabels({QStringLiteral("  委托号"), QStringLiteral("处  理")});
  list_->setColumnWidth(0, 90);
  list_->setColumnWidth(1, 80);
  platform::ApplyListColours(list_, owner_.Skinned());
  // One item per batch row, in batch order. ShowRows pairs items and rows by index, so nothing may
  // be sorted, added or removed later.
  for (const queries::BatchRow& row : batch_.Rows())
    list_->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromStdString(row.orderNumber), QString()}));
  ShowRows();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(confirm_);
  buttons->addWidget(quit_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);

  connect(confirm_, &QPushButton::clicked, this, &CBatchCancelDlg::OnConfirm);
  connect(quit_, &QPushButton::clicked, this, &QDialog::reject);
}

QString CBatchCancelDlg::Text() const { return text_->text(); }

void CBatchCancelDlg::OnConfirm() {
  // Only a ready batch starts, so a second call does nothing, whether the batch is running,
  // stopped or finished.
  if (batch_.GetState() != queries::CancelBatch::State::kReady) return;
  confirm_->setEnabled(false);
  // Set before the first send, so the caller sees true even if that send fails and stops the
  // batch.
  started_ = true;
  batch_.Start();
  SendCancel();
  ShowRows();
}

void CBatchCancelDlg::SendCancel() {
  // Empty when the batch is finished or has just stopped itself over an order's account; nothing
  // is sent then.
  const std::optional<TradeRequest> next = batch_.NextCancel(owner_.LoginResult().Accounts(), owner_.FundAccount());
  // A cancel that did not go out has no answer to wait for: the batch stops.
  if (next && owner_.SendTradeRequest(*next, GetHandle()) != kSubmitSent) batch_.Stop();
}

platform::LRESULT CBatchCancelDlg::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message != WM_TRADE_ANSWER) return MessageWindow::WindowProc(message, wParam, lParam);
  // The answer is read from the owner, not from the message parameters. One that the batch does
  // not count leaves the list as it is and sends nothing.
  if (!batch_.TakeAnswer(owner_.LastTradeAnswer())) return 0;
  // Processed() already includes this answer, so its row is one lower: after the first answer it
  // is 1 and the row is 0.
  if (QTreeWidgetItem* answered = list_->topLevelItem(static_cast<int>(batch_.Processed()) - 1))
    list_->scrollToItem(answered);
  // Comes before ShowRows so that one refresh shows both the answered row and the next one marked
  // as sent.
  SendCancel();
  ShowRows();
  if (batch_.GetState() == queries::CancelBatch::State::kFinished) quit_->setFocus();
  return 0;
}

void CBatchCancelDlg::ShowRows() {
  text_->setText(QString::fromStdString(batch_.StatusText()));
  const std::vector<queries::BatchRow>& rows = batch_.Rows();
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list_->topLevelItem(i);
    const queries::BatchRow& row = rows[static_cast<size_t>(i)];
    item->setIcon(0, StateIcon(row.icon));
    item->setText(1, QString::fromStdString(row.text));
  }
  // Runs at every refresh because a refusal text can be longer than what stood there. The widest
  // of contents, title and minimum wins: 60, 48 and 10 give 60.
  for (int column = 0; column < list_->columnCount(); ++column) {
    list_->resizeColumnToContents(column);
    const int title = list_->header()->fontMetrics().horizontalAdvance(list_->headerItem()->text(column));
    list_->setColumnWidth(column, std::max({list_->columnWidth(column), title, kMinColumnWidth}));
  }
}
