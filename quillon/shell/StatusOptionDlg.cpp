#include "quillon/shell/StatusOptionDlg.h"

#include "platform/qt/MessageBox.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <cstdlib>

#include "platform/qt/Gdi.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/uikit/FontColor.h"

namespace shell {

namespace {

constexpr int kTextColor = 54, kBarColor = 30, kBarFont = 5;
constexpr int kSmallestSize = 8, kLargestSize = 72;
constexpr int kBoldWeight = 700;
constexpr int kUnderlineStyle = 4, kBoldStyle = 1, kItalicStyle = 2;

QPushButton* Toggle(const char* text, int id) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setCheckable(true);
  button->setProperty("ctrlId", id);
  return button;
}

}  // namespace

int SliderFromSpeed(double speed, int minimum, int maximum) {
  if (std::fabs(speed - 1e-6) <= 1e-6) return 1;
  return static_cast<int>((maximum - minimum) / speed);
}

double SpeedFromSlider(int position, int minimum, int maximum) {
  return position == 0 ? 0.0 : static_cast<double>(maximum - minimum) / position;
}

CStatusOptionDlg::CStatusOptionDlg(CFontColor& scheme, std::string programFolder, QWidget* parent)
    : QDialog(parent), scheme_(scheme), programFolder_(std::move(programFolder)) {
  setWindowTitle("状态栏设置");
  showBox_ = new QCheckBox("显示(&D)");
  showBox_->setProperty("ctrlId", 1017);
  speedSlider_ = new QSlider(Qt::Horizontal);
  speedSlider_->setProperty("ctrlId", 1016);
  speedSlider_->setRange(kSpeedSliderMin, kSpeedSliderMax);
  faceBox_ = new QFontComboBox;
  faceBox_->setProperty("ctrlId", 1022);
  sizeBox_ = new QComboBox;
  sizeBox_->setProperty("ctrlId", 1025);
  for (int size = kSmallestSize; size <= kLargestSize; ++size) sizeBox_->addItem(QString::number(size));
  boldButton_ = Toggle("&B", 1023);
  underlineButton_ = Toggle("&U", 1026);
  italicButton_ = Toggle("&I", 1024);
  textColourButton_ = new QPushButton;
  textColourButton_->setProperty("ctrlId", 1043);
  barColourButton_ = new QPushButton;
  barColourButton_->setProperty("ctrlId", 1090);
  auto* ok = new QPushButton("确定(&O)");
  ok->setProperty("ctrlId", 1);
  ok->setDefault(true);
  auto* cancel = new QPushButton("取消(&C)");
  cancel->setProperty("ctrlId", 2);

  auto* layout = new QGridLayout(this);
  layout->addWidget(showBox_, 0, 0, 1, 2);
  layout->addWidget(new QLabel("滚动速度:"), 1, 0);
  layout->addWidget(speedSlider_, 1, 1, 1, 3);
  layout->addWidget(faceBox_, 2, 0, 1, 2);
  layout->addWidget(sizeBox_, 2, 2);
  auto* styles = new QHBoxLayout;
  for (QPushButton* button : {boldButton_, underlineButton_, italicButton_}) styles->addWidget(button);
  layout->addLayout(styles, 2, 3);
  layout->addWidget(new QLabel("文本:"), 3, 0);
  layout->addWidget(textColourButton_, 3, 1);
  layout->addWidget(new QLabel("进度条:"), 3, 2);
  layout->addWidget(barColourButton_, 3, 3);
  layout->addWidget(ok, 4, 2);
  layout->addWidget(cancel, 4, 3);

  // The dialog starts from config.ini and the scheme.
  const CConfigIni config(programFolder_);
  showBox_->setChecked(config.GetShowStatusBar() != 0);
  speedSlider_->setValue(SliderFromSpeed(config.GetStatusBarSpeed(), kSpeedSliderMin, kSpeedSliderMax));
  textColour_ = scheme_.GetColor(kTextColor);
  barColour_ = scheme_.GetColor(kBarColor);
  PaintButton(textColourButton_, textColour_);
  PaintButton(barColourButton_, barColour_);
  if (const LOGFONT* font = scheme_.GetFont(kBarFont)) {
    faceBox_->setCurrentFont(QFont(QString::fromStdString(GetFaceName(*font))));
    sizeBox_->setCurrentText(QString::number(std::abs(font->lfHeight)));
    boldButton_->setChecked(font->lfWeight == kBoldWeight);
    underlineButton_->setChecked(font->lfUnderline != 0);
    italicButton_->setChecked(font->lfItalic != 0);
  }

  const auto changed = [this] { changed_ = true; };
  connect(faceBox_, &QFontComboBox::currentFontChanged, this, changed);
  connect(sizeBox_, &QComboBox::currentIndexChanged, this, changed);
  for (QPushButton* button : {boldButton_, underlineButton_, italicButton_})
    connect(button, &QPushButton::toggled, this, changed);
  connect(textColourButton_, &QPushButton::clicked, this, [this] { PickColour(textColourButton_, textColour_); });
  connect(barColourButton_, &QPushButton::clicked, this, [this] { PickColour(barColourButton_, barColour_); });
  connect(ok, &QPushButton::clicked, this, &CStatusOptionDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CStatusOptionDlg::reject);
}

void CStatusOptionDlg::PaintButton(QPushButton* button, COLORREF colour) {
  button->setStyleSheet(QString("background-color: %1").arg(platform::ToQColor(colour).name()));
}

void CStatusOptionDlg::PickColour(QPushButton* button, COLORREF& colour) {
  const QColor chosen = QColorDialog::getColor(platform::ToQColor(colour), this);
  changed_ = true;
  if (!chosen.isValid()) return;
  colour = RGB(chosen.red(), chosen.green(), chosen.blue());
  PaintButton(button, colour);
}

void CStatusOptionDlg::accept() {
  show_ = showBox_->isChecked();
  speed_ = SpeedFromSlider(speedSlider_->value(), kSpeedSliderMin, kSpeedSliderMax);
  CConfigIni config(programFolder_);
  // Settings the disk does not take keep the dialog open with the choices.
  if (!config.SetStatusBarSpeed(static_cast<float>(speed_)) || !config.SetShowStatusBar(show_ ? 1 : 0)) {
    platform::MessageBox(this, "状态栏设置无法保存到config.ini。", windowTitle().toStdString(), platform::MB_ICONERROR);
    return;
  }
  if (changed_) {
    const std::string face = faceBox_->currentFont().family().toStdString();
    const int size = sizeBox_->currentText().toInt();
    if (!face.empty() && size > 0) {
      const int style = (underlineButton_->isChecked() ? kUnderlineStyle : 0) |
                        (boldButton_->isChecked() ? kBoldStyle : 0) | (italicButton_->isChecked() ? kItalicStyle : 0);
      std::unique_ptr<LOGFONT> font = CreateSchemeFont(face.c_str(), -size, style);
      if (font) scheme_.SetFont(kBarFont, font);
    }
    scheme_.SetColor(kTextColor, textColour_);
    scheme_.SetColor(kBarColor, barColour_);
    // A scheme the disk does not take keeps the dialog open with the choices.
    if (!scheme_.SaveScheme(GetCurrentSchemeName())) {
      platform::MessageBox(this, "方案文件保存出错！", "出错", platform::MB_ICONERROR);
      return;
    }
  }
  QDialog::accept();
}

}  // namespace shell
