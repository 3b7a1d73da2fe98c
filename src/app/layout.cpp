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

QRect sized(int left, int top, int width, int height)
{
    return {left, top, clampSize(width), clampSize(height)};
}

void setPanelVisible(MainWindow& window, bool visible)
{
    window.controls().favouritesList->setVisible(visible);
    window.controls().panelCloseButton->setVisible(visible);
}

}  // namespace

int clampSize(int value) { return std::clamp(value, 0, 32627); }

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

Frame frameOf(const MainWindow& window)
{
    const QRect toolbar = window.controls().addressToolbar->geometry();
    return {window.outerWidth(),
            toolbar.y() + toolbar.height(),
            window.controls().statusBar->y(),
            window.controls().goButton->geometry(),
            window.controls().addressBox->geometry(),
            window.controls().addressLabel->width(),
            window.controls().progressBar->height()};
}

bool panelShown(const MainWindow& window) { return !window.controls().favouritesList->isHidden(); }

void relayout(MainWindow& window)
{
    apply::places(window, rectangles(frameOf(window), panelShown(window) ? Panel::Shown : Panel::Hidden));
}

void hidePanel(MainWindow& window)
{
    setPanelVisible(window, false);
    apply::places(window, rectangles(frameOf(window), Panel::Hiding));
    settings::setPanelHidden(true);
}

void showPanel(MainWindow& window)
{
    apply::places(window, rectangles(frameOf(window), Panel::Shown));
    setPanelVisible(window, true);
    settings::setPanelHidden(false);
}

void togglePanel(MainWindow& window)
{
    if (panelShown(window))
        hidePanel(window);
    else
        showPanel(window);
}

void restorePanelState(MainWindow& window)
{
    if (settings::panelHidden())
        hidePanel(window);
}

}  // namespace app::layout
