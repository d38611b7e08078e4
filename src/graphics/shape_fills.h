// Plain shapes drawn straight into the screen buffer: rectangles (opaque, translucent, additive),
// ellipses and rings (translucent, additive) and one-pixel lines. Every shape is clipped to the screen
// before any pixel is touched, so huge or far-away coordinates cost nothing.
#pragma once

namespace qvx {

void BoxFill(int x, int y, int w, int h, int red, int green, int blue);
// percent is clamped to 0..100.
void TransBoxFill(int x, int y, int w, int h, int red, int green, int blue, int percent);
// Offsets colour x percent / 100 per channel; positive ones are added, negative ones subtracted,
// both saturating.
void AddBoxFill(int x, int y, int w, int h, int red, int green, int blue, int percent);
void TransCircleFill(int cx, int cy, int rx, int ry, int red, int green, int blue, int percent);
void AddCircleFill(int cx, int cy, int rx, int ry, int red, int green, int blue, int percent);
void TransTorusFill(int cx, int cy, int rx, int ry, int innerCx, int innerCy, int innerRx, int innerRy, int red,
                    int green, int blue, int percent);
void AddTorusFill(int cx, int cy, int rx, int ry, int innerCx, int innerCy, int innerRx, int innerRy, int red,
                  int green, int blue, int percent);
void DrawLine(int x0, int y0, int x1, int y1, int red, int green, int blue);

}  // namespace qvx
