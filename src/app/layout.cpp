/*
 * Computes where the web view, favourites panel, address box, Go button and progress bar go, from
 * the window's measured frame and the panel's state, and shows or hides the panel. rectangles()
 * only computes. relayout, hidePanel and showPanel read the frame through apply::frame and write
 * the places through apply::places. They also store the panel's state in the settings, which
 * restorePanelState reads back at start-up.
 */
#include "app/layout.h"

#include "app/apply.h"
#include "app/controls.h"
#include "app/mainwindow.h"
#include "settings/settings.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

namespace app::layout {
namespace {

constexpr int kPanelWidth = 194;
constexpr int kGap = 2;
constexpr int kPanelToView = 4;
constexpr int kHiddenViewLeft = 2;

// Clamping turns the negative widths and heights of a very small window into 0.
QRect sized(int left, int top, int width, int height)
{
    return {left, top, clampSize(width), clampSize(height)};
}

}  // namespace

int clampSize(int value) { return std::clamp(value, 0, 32627); }

// With an outer width of 800, an address box bottom at 30 and a status top at 580, the controls
// start at top 32 and are 546 high. With the panel shown, the view starts at 198 and is 800-194-20
// = 586 wide. With the panel hidden it starts at 2 and is 790 wide, or 780 while hiding. The
// progress bar spans the view's width and ends at the status top.
Rectangles rectangles(const Frame& f, Panel panel)
{
    const int W = f.outerWidth;
    const int top = f.addressBottom + kGap;
    const int height = f.statusTop - top - kGap;
    const bool shown = panel == Panel::Shown;
    Rectangles r;
    r.favouritesList = sized(0, top, shown ? kPanelWidth : 0, height);
    if (shown)
        r.webView = sized(kPanelWidth + kPanelToView, top, W - kPanelWidth - 20, height);
    else
        r.webView = sized(kHiddenViewLeft, top, W - (panel == Panel::Hiding ? 20 : 10), height);
    r.goButton = sized(W - f.goButton.width() - 20, f.goButton.y(), f.goButton.width(), f.goButton.height());
    r.addressBox = sized(f.addressBox.x(), f.addressBox.y(), W - f.addressLabelWidth - f.goButton.width() - 40,
                         f.addressBox.height());
    r.progressBar = sized(r.webView.x(), f.statusTop - f.progressBarHeight, r.webView.width(), f.progressBarHeight);
    return r;
}

void relayout(MainWindow& window)
{
    // Only Shown and Hidden are used here, so after a hidePanel the next relayout widens the view
    // from W-20 to W-10.
    apply::places(window, rectangles(apply::frame(window), apply::panelShown(window) ? Panel::Shown : Panel::Hidden));
}

void hidePanel(MainWindow& window)
{
    apply::showPanel(window, false);
    apply::places(window, rectangles(apply::frame(window), Panel::Hiding));
    settings::setPanelHidden(true);
}

void showPanel(MainWindow& window)
{
    // In the hidden layout the panel has width 0, so it is placed at its full width before it is
    // made visible.
    apply::places(window, rectangles(apply::frame(window), Panel::Shown));
    apply::showPanel(window, true);
    settings::setPanelHidden(false);
}

void togglePanel(MainWindow& window)
{
    if (apply::panelShown(window))
        hidePanel(window);
    else
        showPanel(window);
}

void restorePanelState(MainWindow& window)
{
    // Only the hidden state needs restoring; the panel is otherwise left in whatever state it
    // starts in, and hidePanel writes the same setting back.
    if (settings::panelHidden())
        hidePanel(window);
}

}  // namespace app::layout
