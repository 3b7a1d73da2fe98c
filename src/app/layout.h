#pragma once
// Keeping the controls in place as the window's size changes, and hiding and showing the
// favourites panel (the list with its close button), whose state the settings file keeps.
// The places are a function of numbers (rectangles); the functions on the window read those
// numbers from its controls and put the places back on them.

#include <QRect>

namespace app {
class MainWindow;

namespace layout {

// The numbers the formulas start from, read from the controls at the moment of use.
struct Frame {
    int outerWidth;     // the window's, frame included (W of the formulas)
    int addressBottom;  // the bottom of the address toolbar (B)
    int statusTop;      // the top of the status bar (S)
    // What the formulas keep of the controls' own places.
    QRect goButton;          // its top and size
    QRect addressBox;        // its left, top and height
    int addressLabelWidth;
    int progressBarHeight;
};

// The favourites panel: shown, hidden, or being hidden at this moment, when the view takes
// 20 less than the full width (a later resize gives it 10 less).
enum class Panel { Shown, Hidden, Hiding };

// Where the controls that follow the window's size go.
struct Rectangles {
    QRect favouritesList;
    QRect webView;
    QRect goButton;
    QRect addressBox;
    QRect progressBar;  // along the web view's lower edge
    friend bool operator==(const Rectangles&, const Rectangles&) = default;
};

// A control's width or height: below 0 becomes 0, above 32627 becomes 32627.
int clampSize(int value);

Rectangles rectangles(const Frame& frame, Panel panel);

void relayout(MainWindow& window);
void hidePanel(MainWindow& window);
void showPanel(MainWindow& window);
void togglePanel(MainWindow& window);
// Start-up: hides the panel when the settings file says it was hidden.
void restorePanelState(MainWindow& window);

}  // namespace layout
}  // namespace app
