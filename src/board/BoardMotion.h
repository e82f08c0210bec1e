#pragma once

#include "engine/ControlButton.h"
#include "engine/Geometry.h"
#include "engine/Node.h"

// How the board moves its pieces. Each move or scale replaces the one of its
// kind still running on that node, so the latest layout always wins, whatever
// the durations of the earlier ones.
void moveNode(Node* node, Point to, float seconds);
void scaleNode(Node* node, float scaleX, float scaleY, float seconds);
// A new normal-state picture for a button; a missing frame changes nothing.
void setButtonPicture(ControlButton* button, const char* frame);
