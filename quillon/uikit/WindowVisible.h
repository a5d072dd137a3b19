// Marks a window visible or hidden without showing, hiding or repainting
// it: only its visibility flag changes, so a later update of its parent
// decides what appears.
#pragma once

class QWidget;

void SetWindowVisible(QWidget* window, bool visible);
