#include "app/layout.h"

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

void setLeft(QWidget* w, int left) { w->move(left, w->y()); }
void setTop(QWidget* w, int top) { w->move(w->x(), top); }
void setWidth(QWidget* w, int width) { w->resize(clampSize(width), w->height()); }
void setHeight(QWidget* w, int height) { w->resize(w->width(), clampSize(height)); }

// The progress bar follows the web view along its lower edge.
void followView(MainWindow& window, const Frame& f)
{
    QWidget* view = window.webViewWidget();
    setLeft(window.progressBar, view->x());
    setWidth(window.progressBar, view->width());
    setTop(window.progressBar, f.statusTop - window.progressBar->height());
}

}  // namespace

int clampSize(int value) { return std::clamp(value, 0, 32627); }

Frame frameOf(const MainWindow& window)
{
    const QRect toolbar = window.addressToolbar->geometry();
    return {window.outerWidth(), toolbar.y() + toolbar.height(), window.statusBar->y()};
}

bool panelShown(const MainWindow& window) { return !window.favouritesList->isHidden(); }

void relayout(MainWindow& window)
{
    const Frame f = frameOf(window);
    QTreeWidget* list = window.favouritesList;
    QWidget* view = window.webViewWidget();

    setLeft(list, 0);
    setTop(list, f.addressBottom + kGap);
    setHeight(list, f.statusTop - list->y() - kGap);
    setTop(view, f.addressBottom + kGap);
    if (panelShown(window)) {
        setLeft(view, list->width() + kPanelToView);
        setWidth(view, f.outerWidth - list->width() - 20);
    } else {
        setWidth(view, f.outerWidth - 10);
    }
    setHeight(view, f.statusTop - view->y() - kGap);
    setLeft(window.goButton, f.outerWidth - window.goButton->width() - 20);
    setWidth(window.addressBox, f.outerWidth - window.addressLabel->width() - window.goButton->width() - 40);
    followView(window, f);
}

void hidePanel(MainWindow& window)
{
    const Frame f = frameOf(window);
    QWidget* view = window.webViewWidget();
    window.favouritesList->setVisible(false);
    window.panelCloseButton->setVisible(false);
    setWidth(window.favouritesList, 0);
    setLeft(view, kHiddenViewLeft);
    setWidth(view, f.outerWidth - 20);
    followView(window, f);
    settings::setPanelHidden(true);
}

void showPanel(MainWindow& window)
{
    const Frame f = frameOf(window);
    QTreeWidget* list = window.favouritesList;
    QWidget* view = window.webViewWidget();
    setWidth(list, kPanelWidth);
    setHeight(list, f.statusTop - list->y() - kGap);
    setLeft(view, list->width() + kPanelToView);
    setWidth(view, f.outerWidth - list->width() - 20);
    list->setVisible(true);
    window.panelCloseButton->setVisible(true);
    followView(window, f);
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
