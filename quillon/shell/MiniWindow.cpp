/*
 * Shows a one-line quote strip in a window of its own and keeps its place, opacity and switches in
 * config.ini. Create reads the settings and starts the timer, and ShowFor hands over the stock to
 * show. Replies from the frame and the timer's stored reply both go through OnQuoteReply to
 * Relayout, which refills parts_ and partRects_ for paintEvent to draw. The wheel and ShowFor send
 * new requests through the owner.
 */
#include "quillon/shell/MiniWindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>

#include "platform/Trace.h"
#include "platform/qt/Gdi.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/shell/ProgramVersion.h"
#include "quillon/uikit/FontColor.h"

namespace shell {

namespace {

constexpr int kBackColour = 0;
constexpr int kCodeColour = 44;
constexpr int kPartPadding = 3;  // each part is this much wider than its text

}  // namespace

CMiniWindow::CMiniWindow(CMiniWindowOwner& owner, CFontColor& scheme, const MarketDirectory& directory,
                         std::string programFolder)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      owner_(owner),
      scheme_(scheme),
      directory_(directory),
      configPath_(GetConfigIniPath(programFolder)) {
  // It stands for the hidden main frame: a window list names it as the
  // program.
  setWindowTitle(QString::fromUtf8(kProductTitle));
  setGeometry(0, 0, 1, 1);
  setCursor(Qt::ArrowCursor);
  connect(&timer_, &QTimer::timeout, this, [this] {
    const std::vector<uint8_t> reply = quotes_.BuildStoredReply();
    OnQuoteReply(reply.data(), reply.size());
  });
}

void CMiniWindow::Create() {
  quotes_.RefreshIndexes(directory_);
  ReadSettings();
  // Both coordinates must be kCentred; a single one is used as a plain position. The window is
  // normally still one pixel in size here, so its corner lands at the centre and the line later
  // grows to the right and down.
  if (settings_.x == MiniSettings::kCentred && settings_.y == MiniSettings::kCentred) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = geometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  } else {
    move(settings_.x, settings_.y);
  }
  // Qt takes opacity from 0 to 1: 255 gives 1.0 and 100 about 0.39.
  setWindowOpacity(settings_.transparency / 255.0);
  timer_.start(kTimerMs);
}

// A missing key takes the last argument, so on a first run the code is shown and both indexes are
// not.
void CMiniWindow::ReadSettings() {
  const CIniFile config(configPath_);
  settings_.x = config.ReadInt("XPOS", kSection, MiniSettings::kCentred);
  settings_.y = config.ReadInt("YPOS", kSection, MiniSettings::kCentred);
  // A value outside the range would make the window vanish or fail.
  settings_.transparency = std::clamp(config.ReadInt("TRANSPARENTVALUE", kSection, MiniSettings::kMaxAlpha),
                                      MiniSettings::kMinAlpha, MiniSettings::kMaxAlpha);
  settings_.showCode = config.ReadInt("SHOWCODE", kSection, 1);
  settings_.showShIndex = config.ReadInt("SHOWSHINDEX", kSection, 0);
  settings_.showSzIndex = config.ReadInt("SHOWSZINDEX", kSection, 0);
  settings_.autoHide = config.ReadInt("AUTOHIDE", kSection, 0);
}

// Written at every move and switch while the window is used, so a box for
// each failure would stop a drag: a value the disk did not take is traced,
// and written again at the next change.
void CMiniWindow::WriteSetting(const char* key, int value) {
  if (!CIniFile(configPath_).WriteInt(value, key, kSection)) platform::Trace("mini window: %s was not stored", key);
}

// An unknown key returns 0 and writes nothing, the same result as a switch just turned off. Any
// nonzero stored value counts as on and goes to 0.
int CMiniWindow::ToggleSetting(const char* key) {
  int* value = settings_.Switch(key);
  if (!value) return 0;
  *value = *value ? 0 : 1;
  WriteSetting(key, *value);
  Relayout();
  return *value;
}

// SetStock comes first because Relayout returns at once without a stock, and the request is built
// from it. The directory's quote can fill the line until a reply arrives.
void CMiniWindow::ShowFor(const StockList& list, const StockEntry31& stock) {
  quotes_.SetStock(list, stock, directory_.GetQuote(stock.key));
  quotes_.RefreshIndexes(directory_);
  show();
  raise();
  Relayout();
  RequestQuotes();
}

void CMiniWindow::RequestQuotes() {
  std::vector<uint8_t> packet = quotes_.BuildRequest();
  owner_.SendMiniRequest(packet);
}

void CMiniWindow::OnQuoteReply(const uint8_t* reply, size_t length) {
  if (quotes_.OnReply(reply, length) > 0) Relayout();
}

// Texts 40 and 70 wide become rectangles from 0 to 43 and 43 to 116, and the window is 116 wide.
// parts_ and partRects_ are refilled together, since paintEvent pairs them by index.
void CMiniWindow::Relayout() {
  if (!quotes_.HasStock()) return;
  quotes_.RefreshIndexes(directory_);
  parts_ = quotes_.BuildParts(settings_);
  partRects_.clear();
  const QFontMetrics metrics(font());
  const int height = metrics.height() + 1;
  int left = 0;
  for (const MiniPart& part : parts_) {
    const int width = metrics.horizontalAdvance(QString::fromStdString(part.text)) + kPartPadding;
    partRects_.emplace_back(left, 0, width, height);
    left += width;
  }
  // With no parts the width is held at 1.
  resize(std::max(left, 1), height);
  update();
}

COLORREF CMiniWindow::ColourOf(MiniTone tone) const {
  switch (tone) {
    case MiniTone::Code: return scheme_.GetColor(kCodeColour);
    case MiniTone::Rise: return scheme_.RiseColor();
    case MiniTone::Fall: return scheme_.FallColor();
    case MiniTone::Level: break;
  }
  return scheme_.FlatColor();
}

void CMiniWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), platform::ToQColor(scheme_.GetColor(kBackColour)));
  painter.setPen(Qt::black);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  if (!quotes_.HasStock()) return;
  for (size_t i = 0; i < parts_.size() && i < partRects_.size(); ++i) {
    painter.setPen(platform::ToQColor(ColourOf(parts_[i].tone)));
    painter.drawText(partRects_[i], Qt::AlignCenter, QString::fromStdString(parts_[i].text));
  }
}

void CMiniWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (event->modifiers() & Qt::ControlModifier) {
    changingAlpha_ = true;
    dragStart_ = event->position().toPoint();
    // The grab keeps moves coming when the pointer leaves the narrow strip; mouseReleaseEvent
    // gives it back.
    grabMouse();
    return;
  }
  // Moved by hand rather than by the window manager, so that every move
  // is seen here and its position kept.
  moving_ = true;
  // The offset holds the grip point within the window. A press at 510, 205 on a window at 500, 200
  // gives 10, 5, and a move to 540, 225 then puts the window at 530, 220.
  moveOffset_ = event->globalPosition().toPoint() - pos();
}

void CMiniWindow::mouseMoveEvent(QMouseEvent* event) {
  if (changingAlpha_) {
    settings_.transparency = CMiniQuotes::DragAlpha(settings_.transparency, event->position().toPoint().x() - dragStart_.x());
    setWindowOpacity(settings_.transparency / 255.0);
    update();
    WriteSetting("TRANSPARENTVALUE", settings_.transparency);
  } else if (moving_) {
    move(event->globalPosition().toPoint() - moveOffset_);
  }
  // Read back from the window after the move rather than computed.
  settings_.x = x();
  settings_.y = y();
  WriteSetting("XPOS", settings_.x);
  WriteSetting("YPOS", settings_.y);
}

void CMiniWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (changingAlpha_) releaseMouse();
  changingAlpha_ = false;
  moving_ = false;
}

void CMiniWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) owner_.RestoreFromMini();
}

void CMiniWindow::wheelEvent(QWheelEvent* event) {
  event->accept();
  // A negative step turns the wheel towards the user.
  if (!quotes_.Wheel(event->angleDelta().y() < 0)) return;
  // The new stock is laid out before its quotes are asked for, so the line changes at once.
  Relayout();
  RequestQuotes();
}

}  // namespace shell
