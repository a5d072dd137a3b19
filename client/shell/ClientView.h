// The trading client's one view: the right-hand pane of the main frame in
// which the current page is laid. It draws nothing itself; the page covers
// it and follows its size.
#pragma once

#include <QWidget>

// What the view asks of the main frame: the page shown now, or null.
class CClientViewHost {
 public:
  virtual ~CClientViewHost() = default;
  virtual QWidget* CurrentPage() = 0;
};

class CClientView : public QWidget {
  Q_OBJECT

 public:
  CClientView(CClientViewHost* host, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CClientViewHost* host_;  // not owned: the main frame, which outlives its view
};
