// Growing a window so that a page shown in it needs no scrolling.
#pragma once

class QPoint;
class QRect;
class QWidget;

// Where a window's frame of that geometry stands when moved the least to lie within room, its top
// left kept in room when the frame is larger.
QPoint KeptWithin(const QRect& frame, const QRect& room);

// A list view with this property set true has all its columns in sight: the window grows for them.
inline constexpr char kWholeColumns[] = "wholeColumns";

// Widens and heightens the window that holds page by what the scroll areas inside page lack to
// show their content whole, never beyond the screen's free area and never shrinking it. A
// maximised or full-screen window is left alone. Returns whether the window grew.
bool GrowToShowWhole(QWidget* page);

// Shrinks a shown window whose frame is larger than the screen's free area to fit it, never below
// the window's minimum size, and moves it the least to lie within. Returns whether it changed.
bool FitWithinScreen(QWidget* window);

// From now on every window and dialog of the application fits the screen each time it is shown (one
// remembered or sized for a larger screen, a screen scaled to 150%).
void KeepWindowsOnScreen();

// Draws the controls under root closer together (the gaps and margins of their layouts), for a
// screen too short for the usual spacing.
void Tighten(QWidget* root);
