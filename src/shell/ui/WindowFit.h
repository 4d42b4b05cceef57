// Growing a window so that a page shown in it needs no scrolling.
#pragma once

class QWidget;

// Widens and heightens the window that holds page by what the scroll areas inside page lack to
// show their content whole, never beyond the screen's free area and never shrinking it. A
// maximised or full-screen window is left alone. Returns whether the window grew.
bool GrowToShowWhole(QWidget* page);
