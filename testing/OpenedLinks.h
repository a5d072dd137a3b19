// The desktop's opener as the tests see it: while an OpenedLinks lives, it
// takes every address handed to the opener through QDesktopServices (a
// link clicked in a label, a text browser or a message box) for the
// schemes a hostile text may carry, and records it instead of opening it.
#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace hollis::test {

class OpenedLinks : public QObject {
  Q_OBJECT

 public:
  OpenedLinks();
  ~OpenedLinks() override;
  OpenedLinks(const OpenedLinks&) = delete;
  OpenedLinks& operator=(const OpenedLinks&) = delete;

  const QList<QUrl>& Opened() const { return opened_; }

 public slots:
  void Open(const QUrl& url) { opened_.push_back(url); }

 private:
  QList<QUrl> opened_;
};

}  // namespace hollis::test
