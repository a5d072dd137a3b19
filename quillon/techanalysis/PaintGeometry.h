// Plane geometry of the drawing tools, in client pixels with y growing
// downwards: distances, hit tests on segments and lines, directions,
// lines stretched to a rectangle, rays, and the fixed ratio and bar-offset
// tables the level and time-line tools draw.
#pragma once

#include "platform/GdiTypes.h"

#include <span>
#include <vector>

namespace paint {

inline constexpr double kPi = 3.14159265358979323846;

double PointDistance(POINT a, POINT b);
// P lies on the segment P1P2 within the usual tolerance of 0.05 pixels of
// detour.
bool IsOnSegment(POINT p, POINT p1, POINT p2);
// The angle at A between P and B (law of cosines); pi when P and B
// coincide.
double PointAngle(POINT p, POINT a, POINT b);
// Distance of P from the line through A and B.
double LineDistance(POINT p, POINT a, POINT b);
// Direction of B seen from A, 0 to 2 pi, clockwise on the screen.
double DirectionAngle(POINT a, POINT b);
// The point of the rectangle nearest to P: a point outside moves onto the
// rectangle's last column or row (right and bottom lie outside it). The
// rectangle must not be empty.
POINT ClampToRect(POINT p, const RECT& rect);
// Stretches the line PQ to the left and right (or top and bottom) edges of
// the rectangle, keeping the ends inside it vertically.
void ClipLineToRect(POINT& p, POINT& q, const RECT& rect);
// Where a ray from start at the angle leaves the rectangle.
POINT RayEndPoint(POINT start, double angle, const RECT& rect);

struct Level {
  double ratio;
  const char* label;
};
// The levels of a ratio tool (types 6, 7, 8); empty for other types.
std::span<const Level> RatioLevels(int type);
// y of a level between the anchors' y, truncated.
int LevelY(int y1, int y2, double ratio);
// Bar offsets of the Fibonacci time lines from the first anchor, with the
// label of each line, while the offset stays below limit.
struct TimeLine {
  int offset;
  int label;
};
std::vector<TimeLine> FibonacciLines(int limit);
// Ray angles in degrees of the speed-resistance (18) and fan (19) tools for
// a falling direction; the first is the solid one.
std::span<const double> RayAngles(int type);
// The 45-degree second anchor of a ray tool: false when the point is left
// of the start or equals it; else its y moved onto the diagonal.
bool SnapToDiagonal(POINT start, POINT& point);

// The least-squares line through pixel points; false when all x are equal
// (within 1e-6 of the determinant).
struct LineFit {
  double slope = 0;
  double intercept = 0;
};
bool FitLine(std::span<const POINT> points, LineFit& fit);

// The upper and lower offsets of a regression band: the largest high above
// and low below the line from value1 at bar 0 to value2 at bar n - 1.
struct StripOffsets {
  double up;
  double down;
};
StripOffsets BandOffsets(std::span<const double> highs, std::span<const double> lows, double value1, double value2);

}  // namespace paint
