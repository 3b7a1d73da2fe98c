/*
 * Connects the main window's signals, menu items, toolbar buttons and controls to their handlers,
 * and lists the start-up steps. wire() installs the web view's event handlers first; afterwards
 * the created signal runs startupSteps() in order, sizeChanged re-lays the controls out, and
 * destroying saves the address history and marks the shutdown. Almost every handler is wrapped in
 * lifecycle::guarded, and ViewEvents and EventHook check lifecycle::handlersOpen() themselves;
 * destroying is connected without a guard.
 */
#include "app/wiring.h"

#include "app/apply.h"
#include "app/commands.h"
#include "app/controls.h"
#include "app/layout.h"
#include "app/mainwindow.h"
#include "app/tray.h"
#include "browsing/history.h"
#include "browsing/navigation.h"
#include "browsing/status.h"
#include "common/lifecycle.h"
#include "favourites/favourites.h"
#include "settings/settings.h"
#include "skin/skin.h"
#include "tools/tools.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>

#include <memory>

namespace app {
namespace {

using lifecycle::guarded;
using browsing::WebView;

// The web view's ten events: 0..7 feed the status feedback, 8 the back and forward
// controls, 9 the new-window redirect.
class ViewEvents final : public browsing::status::Feedback {
public:
    // Each status change Feedback reports is handed to apply::status with this window.
    explicit ViewEvents(MainWindow& window)
        : Feedback(window.webView(), [&window](const browsing::status::Change& change) { apply::status(window, change); }),
          m_window(window) {}

    void commandStateChanged(browsing::Command command, bool enabled) override
    {
        if (!active())
            return;
        // Several rows may name the same engine command; every one of them follows the new state.
        for (const CommandRow& row : commands()) {
            if (row.engine != command)
                continue;
            if (QAction* item = m_window.itemOf(row))
                item->setEnabled(enabled);
            // Button number 0 is the toolbar's separator, so a row with 0 has no button to update.
            if (row.button.number != 0)
                m_window.toolbarButton(row.button.number)->setEnabled(enabled);
        }
    }

    bool newWindowRequested() override
    {
        // While handlers are closed it returns true without asking the redirect.
        return active() ? browsing::newWindowRedirect(m_window.webView()) : true;
    }

protected:
    // True only while lifecycle::handlersOpen() is.
    bool active() const override { return lifecycle::handlersOpen(); }

private:
    MainWindow& m_window;
};

// Runs a handler for one kind of event on one object, leaving the event to the object.
class EventHook : public QObject {
public:
    // Parented to the target, so the hook is destroyed with the object it watches.
    EventHook(QObject* target, QEvent::Type type, std::function<void(QEvent*)> handler)
        : QObject(target), m_type(type), m_handler(std::move(handler))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type && lifecycle::handlersOpen())
            m_handler(event);
        // Returns false so the object still handles the event itself.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void(QEvent*)> m_handler;
};

// Each command's menu item and toolbar button run its handler.
void wireCommands(MainWindow& w)
{
    // Rows without a menu item (itemOf gives nullptr) are skipped; toolbar buttons arrive
    // separately through toolbarButtonClicked.
    for (const CommandRow& row : commands())
        if (QAction* item = w.itemOf(row))
            QObject::connect(item, &QAction::triggered, &w, guarded([&w, &row](bool) { runCommand(row, w); }));
    QObject::connect(&w, &MainWindow::toolbarButtonClicked, &w, guarded([&w](int number) {
                         // A number with no command row is ignored.
                         if (const CommandRow* row = toolbarCommand(number))
                             runCommand(*row, w);
                     }));
}

void wireControls(MainWindow& w)
{
    const Controls& c = w.controls();
    // The Go button and Enter in the address field both run goAction.
    QObject::connect(c.goButton, &QPushButton::clicked, &w, guarded([&w](bool) { apply::goAction(w); }));
    QObject::connect(c.addressBox->lineEdit(), &QLineEdit::returnPressed, &w, guarded([&w] { apply::goAction(w); }));
    QObject::connect(c.addressBox, &AddressBox::chosenFromList, &w, guarded([&w] { apply::chooseFromList(w); }));
    QObject::connect(c.searchButton, &QPushButton::clicked, &w, guarded([&w](bool) { apply::search(w); }));
    QObject::connect(c.dropTarget, &DropTarget::dropped, &w, guarded([&w](const QMimeData& data) { apply::drop(w, data); }));
    QObject::connect(c.panelCloseButton, &QPushButton::clicked, &w, guarded([&w](bool) { layout::hidePanel(w); }));
    QObject::connect(c.opacitySlider, &QSlider::valueChanged, &w, guarded([&w](int alpha) { tray::setOpacity(w, alpha); }));

    // A tree widget's mouse events arrive at its viewport, so the hook watches that. Only a left
    // double click opens the favourite; EventHook already checks the lifecycle gate, so no guarded
    // wrapper is needed.
    new EventHook(c.favouritesList->viewport(), QEvent::MouseButtonDblClick, [&w](QEvent* event) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            apply::openFavourite(w);
    });
    QObject::connect(c.favouritesList, &QWidget::customContextMenuRequested, &w,
                     guarded([&w](const QPoint& pos) { apply::showFavouritesMenu(w, pos); }));
}

}  // namespace

void wire(MainWindow& w)
{
    // Installed before any other connection; the window keeps these handlers for as long as the
    // view.
    w.setViewEvents(std::make_unique<ViewEvents>(w));
    QObject::connect(&w, &MainWindow::created, &w, guarded([&w] { created(w); }));
    // Fires on every resize and once from raiseStartEvents.
    QObject::connect(&w, &MainWindow::sizeChanged, &w, guarded([&w] { layout::relayout(w); }));
    QObject::connect(&w, &MainWindow::destroying, &w, [&w] { destroying(w); });
    wireCommands(w);
    wireControls(w);
}

const std::array<StartupStep, 10>& startupSteps()
{
    // The steps run in the order listed here, once each time created is emitted.
    static const std::array<StartupStep, 10> steps = {{
        {"apply skin", [](MainWindow&) { skin::apply(skin::kStartupSkin); }},
        {"enable opacity", [](MainWindow& w) { tray::enableOpacity(w); }},
        {"offline off", [](MainWindow& w) { w.webView().setOffline(false); }},
        {"restore panel state", [](MainWindow& w) { layout::restorePanelState(w); }},
        {"restore text size",
         [](MainWindow& w) { apply::checkTextSize(w.textSizeItems(), settings::restoreTextSize(w.webView())); }},
        {"load favourites", [](MainWindow& w) { apply::loadFavourites(w); }},
        {"load address history", [](MainWindow& w) { apply::loadHistory(w); }},
        {"install tray icon", [](MainWindow& w) { tray::install(w); }},
        {"open home page", [](MainWindow& w) {
             // A start page from the command line replaces the home page from the settings.
             w.startPage ? w.webView().navigate(*w.startPage) : settings::openHomePage(w.webView());
         }},
        {"register drop target", [](MainWindow& w) { apply::registerDropTarget(w); }},
    }};
    return steps;
}

void created(MainWindow& w)
{
    for (const StartupStep& step : startupSteps())
        step.run(w);
}

void destroying(MainWindow& w)
{
    // The address history is saved before the shutdown is marked in the settings.
    apply::saveHistory(w);
    settings::markShutdown();
}

}  // namespace app
