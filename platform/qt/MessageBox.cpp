#include "platform/qt/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace platform {
namespace {

QString ButtonText(int answer) {
  static const std::map<int, const char*> texts = {
      {IDOK, "确定"},   {IDCANCEL, "取消"}, {IDABORT, "中止(&A)"}, {IDRETRY, "重试(&R)"},
      {IDIGNORE, "忽略(&I)"}, {IDYES, "是(&Y)"}, {IDNO, "否(&N)"},
  };
  return QString::fromUtf8(texts.at(answer));
}

QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int ShowQtMessageBox(const MessageBoxRequest& request) {
  auto* parent = static_cast<QWidget*>(const_cast<void*>(request.owner));
  if (!parent) parent = QApplication::activeWindow();
  QMessageBox box(parent);
  box.setIcon(IconOf(request.flags));
  box.setWindowTitle(QString::fromStdString(request.caption.empty() ? "错误" : request.caption));
  box.setText(QString::fromStdString(request.text));
  if (request.flags & (MB_TOPMOST | MB_SYSTEMMODAL))
    box.setWindowFlag(Qt::WindowStaysOnTopHint);

  const std::vector<int> answers = MessageBoxButtons(request.flags);
  const int defaultAnswer = DefaultMessageBoxAnswer(request.flags);
  std::map<QAbstractButton*, int> answerOf;
  for (int answer : answers) {
    const auto role = answer == IDCANCEL ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
    QPushButton* button = box.addButton(ButtonText(answer), role);
    answerOf[button] = answer;
    if (answer == defaultAnswer) box.setDefaultButton(button);
  }
  box.exec();
  const auto found = answerOf.find(box.clickedButton());
  if (found != answerOf.end()) return found->second;
  // Closed by Escape or the window's close button: Windows answers IDCANCEL
  // when the box has that button, and IDOK for a box of OK alone.
  for (int answer : answers)
    if (answer == IDCANCEL) return IDCANCEL;
  return answers.size() == 1 ? IDOK : defaultAnswer;
}

}  // namespace

void InstallQtMessageBoxes() { SetMessageBoxPresenter(ShowQtMessageBox); }

int MessageBox(QWidget* parent, const std::string& text, const std::string& caption,
               unsigned flags) {
  static const bool installed = [] {
    InstallQtMessageBoxes();
    return true;
  }();
  (void)installed;
  return ShowMessageBox({parent, text, caption, flags});
}

}  // namespace platform
