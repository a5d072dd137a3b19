// The stand-in of an analysis view whose own class is not in the program
// yet: it opens, is reused and closes like any view of its kind, and shows
// the name of the view it stands for.
#pragma once

#include <string>

#include "quillon/objects/BaseView.h"

namespace shell {

class CPlaceholderView : public CBaseView {
  Q_OBJECT

 public:
  CPlaceholderView(MainFrameServices& frame, std::string className, QWidget* parent = nullptr);

  const std::string& GetClassName() const { return className_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string className_;
};

}  // namespace shell
