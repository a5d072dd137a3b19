#include "platform/qt/MessageBoxDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/qt/WidgetKit.h"

namespace platform {
namespace {

QString ButtonText(int answer) {
  static const std::map<int, const char*> texts = {
      {IDOK, "确定"},   {IDCANCEL, "取消"}, {IDABORT, "中止(&A)"}, {IDRETRY, "重试(&R)"},
      {IDIGNORE, "忽略(&I)"}, {IDYES, "是(&Y)"}, {IDNO, "否(&N)"},
  };
  return QString::fromUtf8(texts.at(answer));
}

QIcon IconOf(const QStyle& style, unsigned flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return style.standardIcon(QStyle::SP_MessageBoxCritical);
    case MB_ICONQUESTION: return style.standardIcon(QStyle::SP_MessageBoxQuestion);
    case MB_ICONWARNING: return style.standardIcon(QStyle::SP_MessageBoxWarning);
    case MB_ICONINFORMATION: return style.standardIcon(QStyle::SP_MessageBoxInformation);
    default: return {};
  }
}

// What Escape and the close button answer; 0 where Windows ignores them
// (a box of several buttons without Cancel).
int CancelAnswer(unsigned flags) {
  const std::vector<int> buttons = MessageBoxButtons(flags);
  if (std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end()) return IDCANCEL;
  return buttons.size() == 1 ? IDOK : 0;
}

// The answer of a box that went away without an answer of the user, as
// when its owner ends.
int UnansweredAnswer(unsigned flags) {
  const int cancel = CancelAnswer(flags);
  return cancel != 0 ? cancel : DefaultMessageBoxAnswer(flags);
}

}  // namespace

MessageBoxDialog::MessageBoxDialog(QWidget* parent, const MessageBoxRequest& request)
    : QDialog(parent),
      flags_(request.flags),
      text_(new QTextEdit(this)),
      answer_(UnansweredAnswer(request.flags)) {
  setWindowTitle(QString::fromStdString(request.caption.empty() ? "错误" : request.caption));
  if (request.flags & (MB_TOPMOST | MB_SYSTEMMODAL)) setWindowFlag(Qt::WindowStaysOnTopHint);

  // A read-only view of plain text that looks like a label on the dialog:
  // no frame, no margin, the dialog's background. Only a click gives it
  // the focus, which stays on the default button.
  text_->setReadOnly(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text_->setFocusPolicy(Qt::ClickFocus);
  text_->setFrameShape(QFrame::NoFrame);
  text_->viewport()->setAutoFillBackground(false);
  text_->document()->setDocumentMargin(0);
  text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->setPlainText(QString::fromStdString(request.text));

  auto* grid = new QGridLayout(this);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  const QIcon icon = IconOf(*style(), flags_);
  if (!icon.isNull()) {
    auto* iconLabel = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel->setPixmap(icon.pixmap(size, size));
    grid->addWidget(iconLabel, 0, 0, Qt::AlignTop);
  }
  grid->addWidget(text_, 0, 1);

  auto* row = new QHBoxLayout;
  row->addStretch();
  const int defaultAnswer = DefaultMessageBoxAnswer(flags_);
  for (int answer : MessageBoxButtons(flags_)) {
    auto* button = new QPushButton(ButtonText(answer), this);
    buttons_[answer] = button;
    row->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, answer] {
      answer_ = answer;
      accept();
    });
    if (answer == defaultAnswer) {
      button->setDefault(true);
      button->setFocus();
    }
  }
  row->addStretch();
  grid->addLayout(row, 1, 0, 1, 2);
  FitToWorkArea();
}

QAbstractButton* MessageBoxDialog::Button(int answer) const {
  const auto found = buttons_.find(answer);
  return found == buttons_.end() ? nullptr : found->second;
}

void MessageBoxDialog::keyPressEvent(QKeyEvent* event) {
  if (!ClickButtonOfLetter(this, *event)) QDialog::keyPressEvent(event);
}

void MessageBoxDialog::reject() {
  if (CancelAnswer(flags_) == 0) return;
  answer_ = CancelAnswer(flags_);
  QDialog::reject();
}

void MessageBoxDialog::FitToWorkArea() {
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  const QScreen* screen = owner ? owner->screen() : this->screen();
  const QRect work = screen->availableGeometry();
  // Lines wrap at half the work area's width, as a short text keeps its
  // own width. The text is measured in a copy of the view's document (its
  // font, margin and wrap mode): the view lays its own out again at
  // whatever width the view has at the moment.
  const int wrapWidth = std::max(work.width() / 2, 1);
  const std::unique_ptr<QTextDocument> document(text_->document()->clone());
  document->setTextWidth(wrapWidth);
  const int width = std::clamp(static_cast<int>(std::ceil(document->idealWidth())), 1, wrapWidth);
  document->setTextWidth(width);
  const int height = static_cast<int>(std::ceil(document->size().height()));
  const QFontMetrics metrics(text_->font());

  // Everything but the text: the margins, the button row and the spacing
  // between them, and the window frame's title bar above them all.
  const QMargins margins = layout()->contentsMargins();
  int buttonHeight = 0;
  for (const auto& [answer, button] : buttons_) buttonHeight = std::max(buttonHeight, button->sizeHint().height());
  const int titleBar = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), 2 * metrics.height()) +
                       2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  const int rest = margins.top() + margins.bottom() + layout()->spacing() + buttonHeight + titleBar;
  const int areaHeight = std::clamp(height, 0, std::max(work.height() - rest, metrics.height()));
  // The scroll bar is there or not from the start: shown only as needed,
  // it would narrow the text, whose wrapped lines would then need it. A
  // text that scrolls keeps its width beside it.
  const bool scrolls = areaHeight < height;
  text_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  const int scrollBar = scrolls ? text_->verticalScrollBar()->sizeHint().width() : 0;
  text_->setFixedSize(width + scrollBar, areaHeight);
}

}  // namespace platform
