// A click on an arrow of a spin box, where its style draws the arrow.
#pragma once

#include <QAbstractSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

namespace hollis::test {

// Clicks the up or the down arrow of `spin` with the left button.
inline void ClickSpinArrow(QAbstractSpinBox& spin, bool up) {
  QStyleOptionSpinBox option;
  option.initFrom(&spin);
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
  option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  const QStyle::SubControl arrow = up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown;
  const QRect area = spin.style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, &spin);
  QTest::mouseClick(&spin, Qt::LeftButton, {}, area.center());
}

}  // namespace hollis::test
