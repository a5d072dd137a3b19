/*
 * Builds the settings page and edits a private copy of the settings, except for the messaging
 * check box, which writes to the live settings as it is toggled. The other controls get their
 * values on the first show, in Fill, and Values reads them back only after that. A page never
 * opened therefore returns the copy it was given, not the state of unfilled controls.
 */
#include "client/login/SetInterFace.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "client/login/LoginSettings.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr int kMaxMinutesDigits = 5;

struct Choice {
  const char* text;
  int value;
  int id;
};

// A group of radio buttons, each with its stored value as its id.
QButtonGroup* AddGroup(QWidget* page, QVBoxLayout* layout, const char* title, std::initializer_list<Choice> choices) {
  auto* box = new QGroupBox(QString::fromUtf8(title), page);
  auto* row = new QHBoxLayout(box);
  auto* group = new QButtonGroup(page);
  for (const Choice& choice : choices) {
    auto* button = new QRadioButton(QString::fromUtf8(choice.text), box);
    platform::SetControlId(button, choice.id);
    // The stored value serves as the button's id, so checkedId() gives back the value to store
    // without a table.
    group->addButton(button, choice.value);
    row->addWidget(button);
  }
  layout->addWidget(box);
  return group;
}

// Checks the button of the value; a value without one becomes 0.
void CheckValue(QButtonGroup* group, int& value) {
  // Relies on each group having a button with the value 0; without one the next line would go
  // through a null pointer. A stored position of 9 becomes 0, and the corrected value stays in
  // values_.
  if (group->button(value) == nullptr) value = 0;
  group->button(value)->setChecked(true);
}

}  // namespace

CSetInterFace::CSetInterFace(shell::InterfaceSettings& live, QWidget* parent)
    : QWidget(parent),
      live_(live),
      values_(live),
      minutes_(new QLineEdit(this)),
      startFunction_(new QComboBox(this)),
      noMessaging_(new QCheckBox(QStringLiteral("交易登陆后不自动登陆岚曜通"), this)) {
  auto* layout = new QVBoxLayout(this);
  auto* idle = new QHBoxLayout;
  idle->addWidget(new QLabel(QStringLiteral("连续"), this));
  idle->addWidget(minutes_);
  idle->addWidget(new QLabel(QStringLiteral("分钟不操作(0为无限)，选择如下："), this));
  layout->addLayout(idle);
  idleAction_ = AddGroup(this, layout, "定时设置", {{"锁定界面", 0, 1050}, {"退出到登录", 1, 1051}});
  instances_ = AddGroup(this, layout, "允许同时运行本程序个数", {{"一个", 0, 1060}, {"不限制个数", 1, 1061}});
  position_ = AddGroup(this, layout, "界面在屏幕中的位置",
                       {{"左上角", 0, 1048}, {"右上角", 1, 1049}, {"中间", 2, 1042},
                        {"左下角", 3, 1043}, {"右下角", 4, 1044}, {"上次的位置", 5, 1056}});
  layout->addWidget(new QLabel(QStringLiteral("选择起始功能："), this));
  layout->addWidget(startFunction_);
  layout->addWidget(noMessaging_);
  for (const char* text : kStartFunctionTexts) startFunction_->addItem(QString::fromUtf8(text));
  minutes_->setMaxLength(kMaxMinutesDigits);
  // The pattern also accepts an empty text, which toInt() in Values turns into 0, the figure the
  // label gives as unlimited.
  minutes_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
  platform::SetControlIds({{minutes_, 1059}, {startFunction_, 1045}, {noMessaging_, 1223}});
  noMessaging_->setChecked(live_.disableQmvTAuto != 0);
  // Connected after the box has its starting state, so setting that state does not write to the
  // live settings.
  connect(noMessaging_, &QCheckBox::toggled, this, [this](bool on) { live_.disableQmvTAuto = on ? 1 : 0; });
}

void CSetInterFace::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event comes each time the page is brought up again; filling it a second time would
  // overwrite what the user has changed since.
  if (!initialised_) Fill();
}

void CSetInterFace::Fill() {
  initialised_ = true;
  minutes_->setText(QString::number(values_.lockTime));
  CheckValue(position_, values_.interfacePos);
  CheckValue(idleAction_, values_.exitType);
  CheckValue(instances_, values_.openNum);
  startFunction_->setCurrentIndex(values_.startFunId);
}

shell::InterfaceSettings CSetInterFace::Values() const {
  shell::InterfaceSettings values = values_;
  // The check box changes live_ and not values_, so the copy may be out of date for this one
  // field. It is taken from live_ before the early return, because the box acts whether or not
  // Fill has run.
  values.disableQmvTAuto = live_.disableQmvTAuto;
  if (!initialised_) return values;
  values.lockTime = minutes_->text().toInt();
  values.exitType = idleAction_->checkedId();
  values.openNum = instances_->checkedId();
  values.interfacePos = position_->checkedId();
  values.startFunId = startFunction_->currentIndex();
  return values;
}
