#include "client/widgets/FigureEntry.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace widgets {
namespace {

// Watches one box. The click that brought the focus places the caret when
// the box handles its press, after the focus came: the release selects
// the text again.
class CWholeOnEntry : public QObject {
 public:
  explicit CWholeOnEntry(QLineEdit& box) : QObject(&box), box_(box) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &box_) return false;
    if (event->type() == QEvent::FocusIn) {
      selectOnRelease_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
      if (!box_.text().isEmpty()) box_.selectAll();
    } else if (event->type() == QEvent::MouseButtonRelease && selectOnRelease_) {
      selectOnRelease_ = false;
      box_.selectAll();
    }
    return false;
  }

 private:
  QLineEdit& box_;
  bool selectOnRelease_ = false;
};

}  // namespace

void TakeWholeOnEntry(QLineEdit& box) { box.installEventFilter(new CWholeOnEntry(box)); }

void FillFigure(QLineEdit& box, const QString& text) {
  box.setText(text);
  if (box.hasFocus()) box.selectAll();
}

void StepFigure(QLineEdit& box, const QString& text) {
  box.setText(text);
  // setText tells no edit; the step is the customer's as much as a typed
  // figure, so it is told as one.
  Q_EMIT box.textEdited(box.text());
}

}  // namespace widgets
