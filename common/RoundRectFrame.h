// A rectangle outline with rounded corners in the painter's current pen,
// drawn the way the skinned caption and the login dialogs of both programs
// expect: the four sides shortened by half a corner at each end, then the
// corner arcs.
#pragma once

class QPainter;

// Corner modes.
inline constexpr int kRoundAllCorners = 0;
inline constexpr int kRoundTopCorners = 1;  // an open bottom: only the upper arcs

// Each side runs from its first point up to, not including, its second;
// any mode other than the two above draws no arcs.
void DrawRoundRectFrame(QPainter& painter, int left, int top, int right, int bottom, int cornerWidth,
                        int cornerHeight, int mode);
