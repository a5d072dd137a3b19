// The kinds of drawing tool, by type: arrows (1, 2), segment (3), trend
// line (4), ratio levels (6-8), regression line (9), band and channel
// (10, 11), cycle and Fibonacci time lines (12, 13), text (14), rectangle
// (15), arc (16), ratio half circles (17), speed-resistance and fan rays
// (18, 19).
#pragma once

#include "quillon/techanalysis/BasePaint.h"

#include <memory>
#include <vector>

class CPaintArrow : public CBasePaint {
 public:
  CPaintArrow(CPaintHost* host, const KLineBarSeries* series, int type, uint16_t kind, uint8_t period, COLORREF colour);
  void Draw(QPainter& painter, int flags) override;
  int HitTest(POINT point) override;
  void XorMove(POINT, POINT) override {}
  bool SetPoint1(POINT point) override { return SetPoint2(point); }
  bool SetPoint2(POINT point) override;
  bool IsValid() override { return true; }
  RECT ArrowRect() const;
};

class CPaintLine : public CBasePaint {
 public:
  using CBasePaint::CBasePaint;
  void Draw(QPainter& painter, int flags) override;
  int HitTest(POINT point) override;
};

class CPaintTrendLine : public CPaintLine {
 public:
  using CPaintLine::CPaintLine;
  void Draw(QPainter& painter, int flags) override;
  int HitTest(POINT point) override;
};

class CPaintRect : public CBasePaint {
 public:
  using CBasePaint::CBasePaint;
  void Draw(QPainter& painter, int flags) override;
  int HitTest(POINT point) override;
};

class CPaintGold : public CBasePaint {
 public:
  using CBasePaint::CBasePaint;
  void Draw(QPainter& painter, int flags) override;
  int HitTest(POINT point) override;
  bool IsValid() override;
};

class CPaintCyc : public CBasePaint {
 public:
  using CBasePaint::CBasePaint;
  void Draw(QPainter& painter, int flags) override;
  int HitTest(POINT point) override;
  bool SetPoint1(POINT point) override;
  bool SetPoint2(POINT point) override;
  bool IsValid() override;
  // The x and label of every line, walked as drawn: up to the first line
  // outside the plot or the end of the bars. Empty when the tool draws none.
  struct Line {
    int x;
    int label;
  };
  std::vector<Line> Lines() const;
  // The date n bars after a bar index; -1 past the last bar.
  int32_t StepBars(int n, int index) const;
};

class CPaintLineReg : public CBasePaint {
 public:
  using CBasePaint::CBasePaint;
  void Draw(QPainter& painter, int flags) override;
  int HitTest(POINT point) override;
  bool SetPoint1(POINT point) override;
  bool SetPoint2(POINT point) override;
  bool MoveBy(const PaintAnchor& now, const PaintAnchor& start) override;
  bool IsValid() override { return anchor1_.date < anchor2_.date; }
  // Puts both anchors on the least-squares line of the bars' weighted
  // prices between them; the anchors stay when all x are equal.
  virtual bool CalcRegression();

 protected:
  void DrawGuides(QPainter& painter, int flags, POINT p1, POINT p2) const;
};

class CPaintLineRegStrip : public CPaintLineReg {
 public:
  using CPaintLineReg::CPaintLineReg;
  void Draw(QPainter& painter, int flags) override;
  int HitTest(POINT point) override;
  bool CalcRegression() override;
  // The parallel lines through the highest high and the lowest low.
  void CalcStrip();
  const PaintAnchor& UpperStart() const { return upperStart_; }
  const PaintAnchor& UpperEnd() const { return upperEnd_; }
  const PaintAnchor& LowerStart() const { return lowerStart_; }
  const PaintAnchor& LowerEnd() const { return lowerEnd_; }

 private:
  void DrawStripLine(QPainter& painter, const PaintAnchor& a, const PaintAnchor& b) const;
  PaintAnchor upperStart_, upperEnd_, lowerStart_, lowerEnd_;
  bool stripReady_ = false;
};

class CPaintText : public CBasePaint {
 public:
  using CBasePaint::CBasePaint;
  void Draw(QPainter& painter, int flags) override;
  int HitTest(POINT point) override;
  bool BeginEdit(unsigned flags, POINT point) override;
  void XorMove(POINT, POINT) override {}
  bool SetPoint1(POINT point) override;
  // Takes the edited text and closes the edit (the point is not used).
  bool SetPoint2(POINT point) override;
  bool IsValid() override { return !text_.empty(); }
  std::string GetText() const override { return text_; }
  void SetText(const std::string& text) override;
  // take: the edit's text becomes the tool's and the edit closes; else the
  // tool's text goes back into the edit.
  void SyncEditText(bool take);
  RECT GetTextRect() const;

 private:
  void PlaceEdit();
  std::string text_;
};

class CPaintArc : public CBasePaint {
 public:
  using CBasePaint::CBasePaint;
  void Draw(QPainter& painter, int flags) override;
  int HitTest(POINT point) override;
  // The ellipse's rectangle, corner and end point for the anchors' points.
  struct ArcShape {
    RECT rect;
    POINT corner;
    POINT end;
  };
  static ArcShape CalcArcRect(POINT p1, POINT p2);
};

class CPaintMultiArc : public CBasePaint {
 public:
  using CBasePaint::CBasePaint;
  void Draw(QPainter& painter, int flags) override;
  int HitTest(POINT point) override;
};

class CPaintRadial : public CBasePaint {
 public:
  using CBasePaint::CBasePaint;
  void Draw(QPainter& painter, int flags) override;
  int HitTest(POINT point) override;
  // The second anchor goes onto the 45-degree line through the first;
  // refused left of it.
  bool SetPoint2(POINT point) override;
  bool IsValid() override;
  // Screen angles in radians of the rays for the anchors' direction; empty
  // when the direction points left.
  std::vector<double> RayAngles(POINT p1, POINT p2) const;
};

// A new tool of the type, or null for a type that names none.
std::unique_ptr<CBasePaint> CreateToolOfType(int type, CPaintHost* host, const KLineBarSeries* series, uint16_t kind,
                                             uint8_t period, COLORREF colour);
