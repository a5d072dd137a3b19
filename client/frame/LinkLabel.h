// A static text that behaves as a web link (the about, version and login
// dialogs): blue, purple once visited, orange under the pointer, with a
// hand cursor and the address as its tooltip. A click opens the address
// with the desktop's opener; only http and https addresses are opened.
#pragma once

#include <QColor>
#include <QCursor>
#include <QLabel>
#include <QString>

class CLinkLabel : public QLabel {
 public:
  explicit CLinkLabel(QWidget* parent = nullptr);

  void SetURL(const QString& url);
  const QString& URL() const { return url_; }
  // A null cursor takes the hand cursor.
  void SetLinkCursor(const QCursor* cursor);
  void SetUnderline(bool underline);
  void SetVisited(bool visited);
  bool Visited() const { return visited_; }
  bool OverLink() const { return overLink_; }
  // The current text colour: hover, visited or link.
  QColor LinkColour() const;

  // Opens the address as a click does; false (with the warning shown) when
  // it cannot be opened.
  bool Open();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Attach();
  void FitToText();

  QString url_;
  bool overLink_ = false;
  bool visited_ = false;
  bool underline_ = true;
  bool fitToText_ = true;
  bool attached_ = false;
};

// The text of an opener error: the system's codes of a failed "open".
QString HyperlinkErrorText(int code);
// Opens an http or https address with the desktop's opener; any other
// kind of address is refused. False when it was not opened.
bool OpenWebAddress(const QString& address);
