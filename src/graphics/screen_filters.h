// Whole-screen filters: fill, fade toward a colour, scale channels, add and subtract, grey, negative.
// Each works on every pixel of the screen buffer and has the whole screen presented this frame.
#pragma once

namespace qvx {

// -1 for green or blue repeats the previous component.
void FillScreen(int red, int green = -1, int blue = -1);
// level (0..100) of the screen plus colourLevel (0..100, -1: 100 - level) of the colour.
void FadeScreen(int level, int red, int green = -1, int blue = -1, int colourLevel = -1);
// Channel percentages 0..100; -1 repeats the previous one.
void MultiScreen(int redPercent, int greenPercent = -1, int bluePercent = -1);
// Offsets -255..255 (larger ones are capped); -9999 repeats the previous one.
void AddSubScreen(int red, int green = -9999, int blue = -9999);
void GreyScreen();
void NegaScreen();

}  // namespace qvx
