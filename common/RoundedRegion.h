// The region of a skinned login window: a rectangle with round corners,
// leaving a strip at the bottom out, as both trading logins cut theirs.
#pragma once

#include <QRegion>
#include <QSize>

// The window's width and its height less `bottomCut`, with corners of
// `corner` x `corner` pixels.
QRegion RoundedWindowRegion(const QSize& size, int corner, int bottomCut);
