/*
 * Asks for a yes or no on an order and answers through the QDialog result. The constructor builds
 * the controls with stand-by texts; the kind and summary given to the setters reach the screen
 * only in OnInitDialog, which exec() runs first, so they must be set before exec(). The kind picks
 * its title and pictures from one table.
 */
#include "client/widgets/OrderConfirmDlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "client/widgets/SkinKit.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr int kPictureControl = 1206;
constexpr int kSummaryControl = 1208;

struct KindLook {
  int kind;
  int bitmap;
  const char* title;
  QStyle::StandardPixmap picture;
};
constexpr KindLook kLooks[] = {
    {COrderConfirmDlg::kBuy, 255, "买入确认", QStyle::SP_ArrowUp},
    {COrderConfirmDlg::kSell, 254, "卖出确认", QStyle::SP_ArrowDown},
    {COrderConfirmDlg::kCancel, 256, "撤单确认", QStyle::SP_DialogCancelButton},
};

}  // namespace

COrderConfirmDlg::COrderConfirmDlg(QWidget* parent, bool skinned)
    : QDialog(parent), picture_(new QLabel(this)), summary_(new QLabel(QStringLiteral("按“是”确认，按“否”取消。"), this)) {
  setWindowTitle(QStringLiteral("委托确认"));
  platform::SetControlId(picture_, kPictureControl);
  platform::SetControlId(summary_, kSummaryControl);
  summary_->setTextFormat(Qt::PlainText);  // the order's text names the security as the quote site does
  QPushButton* yes = widgets::MakeButton(this, QStringLiteral("是(&Y)"), 1, skinned);
  QPushButton* no = widgets::MakeButton(this, QStringLiteral("否(&N)"), 2, skinned);
  // Enter presses the default button, so it confirms the order.
  yes->setDefault(true);
  yes->setFocus();  // so that Y or N alone answers from the start
  connect(yes, &QPushButton::clicked, this, &QDialog::accept);
  connect(no, &QPushButton::clicked, this, &QDialog::reject);

  auto* body = new QHBoxLayout;
  body->addWidget(picture_, 0, Qt::AlignTop);
  body->addWidget(summary_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(yes);
  buttons->addWidget(no);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addLayout(buttons);
  picture_->setPixmap(style()->standardPixmap(QStyle::SP_ArrowUp));
}

void COrderConfirmDlg::OnInitDialog() {
  // A kind that is not in the table matches no row, and the title and picture stay as they were.
  for (const KindLook& look : kLooks) {
    if (look.kind != kind_) continue;
    pictureId_ = look.bitmap;
    picture_->setPixmap(style()->standardPixmap(look.picture));
    setWindowTitle(QString::fromUtf8(look.title));
  }
  // Replaces the constructor's prompt even when no text was set, which leaves the label empty.
  summary_->setText(QString::fromStdString(text_));
}

void COrderConfirmDlg::keyPressEvent(QKeyEvent* event) {
  // A letter that belongs to a button is used up here; other keys go on to QDialog, where Escape
  // rejects.
  if (!platform::ClickButtonOfLetter(this, *event)) QDialog::keyPressEvent(event);
}

int COrderConfirmDlg::exec() {
  OnInitDialog();
  return QDialog::exec();
}
