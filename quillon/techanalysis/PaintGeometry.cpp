/*
 * Supplies the drawing tools with pure calculations on pixel points and bar values; nothing here
 * keeps state. Hit tests rest on PointDistance, angles run clockwise because y grows downwards,
 * and the stretched lines and rays use integer pixels for their ends. The tables and band offsets
 * are given relative to an anchor or a line, so the caller adds them to its own position.
 */
#include "quillon/techanalysis/PaintGeometry.h"

#include <algorithm>
#include <cmath>

namespace paint {

double PointDistance(POINT a, POINT b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

bool IsOnSegment(POINT p, POINT p1, POINT p2) {
  // The tolerance is on the detour, so the sideways reach grows with length: beside the middle of
  // a 100 pixel segment, 1 pixel off costs 0.02 and hits, while 2 pixels off cost 0.08 and miss.
  return PointDistance(p1, p2) >= PointDistance(p1, p) + PointDistance(p, p2) - 0.05;
}

double PointAngle(POINT p, POINT a, POINT b) {
  const double ap = PointDistance(a, p), ab = PointDistance(a, b), pb = PointDistance(p, b);
  // With A equal to B the angle is 0 or pi, so LineDistance gives about 0 for any P; callers must
  // rule that case out first.
  if (ap == 0 || ab == 0) return pb == 0 ? kPi : 0;
  const double c = std::clamp((ap * ap + ab * ab - pb * pb) / (2 * ap * ab), -1.0, 1.0);
  return std::acos(c);
}

double LineDistance(POINT p, POINT a, POINT b) { return PointDistance(p, a) * std::abs(std::sin(PointAngle(p, a, b))); }

double DirectionAngle(POINT a, POINT b) {
  if (a.x == b.x) return b.y > a.y ? kPi / 2 : 3 * kPi / 2;
  const double angle = std::acos(std::clamp((b.x - a.x) / PointDistance(a, b), -1.0, 1.0));
  return b.y < a.y ? 2 * kPi - angle : angle;
}

POINT ClampToRect(POINT p, const RECT& rect) {
  return POINT{std::clamp(p.x, rect.left, rect.right - 1), std::clamp(p.y, rect.top, rect.bottom - 1)};
}

namespace {

// The x where the line PQ meets the height y (integer arithmetic).
int XAtY(POINT p, POINT q, int y) { return p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y); }

void KeepInside(POINT& end, POINT p, POINT q, const RECT& rect) {
  if (end.y < rect.top) end = POINT{XAtY(p, q, rect.top), rect.top};
  if (end.y > rect.bottom) end = POINT{XAtY(p, q, rect.bottom), rect.bottom};
}

}  // namespace

void ClipLineToRect(POINT& p, POINT& q, const RECT& rect) {
  if (p.y == q.y) {
    p.x = rect.left;
    q.x = rect.right;
    return;
  }
  if (p.x == q.x) {
    p.y = rect.top;
    q.y = rect.bottom;
    return;
  }
  // The original points stay in a and b because both ends are computed from them. P always gets
  // the left edge and Q the right: (10,10)-(20,20) in a 100 by 50 rectangle at the origin gives
  // (0,0) and (100,100), and KeepInside then pulls Q back to (50,50).
  const POINT a = p, b = q;
  p = POINT{rect.left, a.y + (b.y - a.y) * (rect.left - a.x) / (b.x - a.x)};
  q = POINT{rect.right, a.y + (b.y - a.y) * (rect.right - a.x) / (b.x - a.x)};
  KeepInside(p, a, b, rect);
  KeepInside(q, a, b, rect);
}

POINT RayEndPoint(POINT start, double angle, const RECT& rect) {
  const double t = std::tan(angle);
  double y = start.y + t * (rect.right - start.x);
  if (y >= rect.top && y <= rect.bottom) return POINT{rect.right, static_cast<int>(y)};
  if (std::abs(angle) < 1e-6) return POINT{rect.right, start.y};
  // The ray passes the bottom or top before the right edge, so x is solved from that height.
  y = angle > 0 && angle < kPi / 2 ? rect.bottom : rect.top;
  return POINT{static_cast<int>(start.x + (y - start.y) / t), static_cast<int>(y)};
}

namespace {

constexpr Level kGold[] = {{0.236, "23.6%"}, {0.382, "38.2%"}, {0.5, "50.0%"},
                           {0.618, "61.8%"}, {1.618, "161.8%"}, {2.618, "261.8%"}};
constexpr Level kBand[] = {{0.25, "25.0%"}, {0.333, "33.3%"}, {0.5, "50.0%"}};
constexpr Level kPercent[] = {{0.125, "12.5%"}, {0.25, "25.0%"},  {0.333, "33.3%"}, {0.375, "37.5%"}, {0.5, "50.0%"},
                              {0.625, "62.5%"}, {0.667, "66.7%"}, {0.75, "75.0%"},  {0.875, "87.5%"}};
constexpr double kSpeedAngles[] = {45, 26.25, 15};
constexpr double kFanAngles[] = {45, 7.5, 15, 18.75, 26.25, 63.25, 71.25, 75, 82.5};

}  // namespace

std::span<const Level> RatioLevels(int type) {
  if (type == 6) return kGold;
  if (type == 7) return kBand;
  if (type == 8) return kPercent;
  return {};
}

int LevelY(int y1, int y2, double ratio) { return static_cast<int>(y1 + (y2 - y1) * ratio); }

std::vector<TimeLine> FibonacciLines(int limit) {
  std::vector<TimeLine> lines;
  int offset = 0, label = 1, next = 1;
  while (offset < limit) {
    lines.push_back({offset, label});
    // Each offset is the sum of the labels before it: offsets 0, 1, 2, 4, 7 carry labels 1, 1, 2,
    // 3, 5.
    offset += label;
    const int sum = label + next;
    label = next;
    next = sum;
  }
  return lines;
}

std::span<const double> RayAngles(int type) {
  if (type == 18) return kSpeedAngles;
  if (type == 19) return kFanAngles;
  return {};
}

bool SnapToDiagonal(POINT start, POINT& point) {
  if (point == start) return false;
  const double a = DirectionAngle(start, point);
  if (a >= kPi / 2 && a < 3 * kPi / 2) return false;
  const int slope = a >= 3 * kPi / 2 ? -1 : 1;
  point.y = start.y + (point.x - start.x) * slope;
  return true;
}

bool FitLine(std::span<const POINT> points, LineFit& fit) {
  const double n = static_cast<double>(points.size());
  if (points.empty()) return false;
  double sx = 0, sy = 0, sxy = 0, sxx = 0;
  for (const POINT& p : points) {
    sx += p.x;
    sy += p.y;
    sxy += static_cast<double>(p.x) * p.y;
    sxx += static_cast<double>(p.x) * p.x;
  }
  const double d = n * sxx - sx * sx;
  if (std::abs(d) <= 1e-6) return false;
  fit.slope = (n * sxy - sy * sx) / d;
  fit.intercept = sy / n - fit.slope * sx / n;
  return true;
}

StripOffsets BandOffsets(std::span<const double> highs, std::span<const double> lows, double value1, double value2) {
  StripOffsets out{-3.4028234663852886e38, -3.4028234663852886e38};
  const size_t n = std::min(highs.size(), lows.size());
  const double span = n > 1 ? static_cast<double>(n - 1) : 1;
  for (size_t k = 0; k < n; ++k) {
    // For values 10 to 12 over three bars the line is 10, 11, 12; highs 11, 13, 12 give up = 2.
    const double line = value1 + (value2 - value1) * static_cast<double>(k) / span;
    out.up = std::max(out.up, highs[k] - line);
    out.down = std::max(out.down, line - lows[k]);
  }
  return out;
}

}  // namespace paint
