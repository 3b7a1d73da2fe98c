#pragma once
// Keeping the controls in place as the window's size changes, and hiding and showing the
// favourites panel (the list with its close button), whose state the settings file keeps.

namespace app {
class MainWindow;

namespace layout {

// The numbers the formulas start from, read from the controls at the moment of use.
struct Frame {
    int outerWidth;     // the window's, frame included (W of the formulas)
    int addressBottom;  // the bottom of the address toolbar (B)
    int statusTop;      // the top of the status bar (S)
};

// A control's width or height: below 0 becomes 0, above 32627 becomes 32627.
int clampSize(int value);

Frame frameOf(const MainWindow& window);
bool panelShown(const MainWindow& window);

void relayout(MainWindow& window);
void hidePanel(MainWindow& window);
void showPanel(MainWindow& window);
void togglePanel(MainWindow& window);
// Start-up: hides the panel when the settings file says it was hidden.
void restorePanelState(MainWindow& window);

}  // namespace layout
}  // namespace app
