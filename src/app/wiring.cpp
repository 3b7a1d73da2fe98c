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
    explicit ViewEvents(MainWindow& window)
        : Feedback(window.webView(), [&window](const browsing::status::Change& change) { apply::status(window, change); }),
          m_window(window) {}

    void commandStateChanged(browsing::Command command, bool enabled) override
    {
        if (!active())
            return;
        for (const CommandRow& row : commands()) {
            if (row.followsEngine != command)
                continue;
            if (QAction* item = m_window.itemOf(row))
                item->setEnabled(enabled);
            if (row.button.number != 0)
                m_window.toolbarButton(row.button.number)->setEnabled(enabled);
        }
    }

    bool newWindowRequested() override
    {
        return active() ? browsing::newWindowRedirect(m_window.webView()) : true;
    }

protected:
    bool active() const override { return lifecycle::handlersOpen(); }

private:
    MainWindow& m_window;
};

// Runs a handler for one kind of event on one object, leaving the event to the object.
class EventHook : public QObject {
public:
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
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void(QEvent*)> m_handler;
};

// Each command's menu item and toolbar button run its handler.
void wireCommands(MainWindow& w)
{
    for (const CommandRow& row : commands())
        if (QAction* item = w.itemOf(row))
            QObject::connect(item, &QAction::triggered, &w, guarded([&w, run = row.run](bool) { run(w); }));
    QObject::connect(&w, &MainWindow::toolbarButtonClicked, &w, guarded([&w](int number) {
                         if (const CommandRow* row = toolbarCommand(number))
                             row->run(w);
                     }));
}

void wireControls(MainWindow& w)
{
    const Controls& c = w.controls();
    QObject::connect(c.goButton, &QPushButton::clicked, &w, guarded([&w](bool) { apply::goAction(w); }));
    QObject::connect(c.addressBox->lineEdit(), &QLineEdit::returnPressed, &w, guarded([&w] { apply::goAction(w); }));
    QObject::connect(c.addressBox, &AddressBox::chosenFromList, &w, guarded([&w, box = c.addressBox] {
                         apply::navigation(w, browsing::chooseFromList(box->currentText()));
                     }));
    QObject::connect(c.searchButton, &QPushButton::clicked, &w,
                     guarded([&w, field = c.searchBox](bool) { apply::navigation(w, browsing::search(field->text())); }));
    QObject::connect(c.dropTarget, &DropTarget::dropped, &w, guarded([&w, box = c.addressBox](const QMimeData& data) {
                         for (const QString& text : browsing::droppedTexts(data)) {
                             box->setEditText(text);
                             apply::goAction(w);
                         }
                     }));
    QObject::connect(c.panelCloseButton, &QPushButton::clicked, &w, guarded([&w](bool) { layout::hidePanel(w); }));
    QObject::connect(c.opacitySlider, &QSlider::valueChanged, &w, guarded([&w](int alpha) { tray::setOpacity(w, alpha); }));

    QTreeWidget* list = c.favouritesList;
    new EventHook(list->viewport(), QEvent::MouseButtonDblClick, [&w, list](QEvent* event) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            apply::openFavourite(*list, w.webView());
    });
    QObject::connect(list, &QWidget::customContextMenuRequested, &w, guarded([&w, list, menu = c.favouritesMenu](const QPoint& pos) {
                         apply::showFavouritesMenu(*list, *menu, w.item(Item::PanelDelete),
                                                   list->viewport()->mapToGlobal(pos));
                     }));
}

}  // namespace

void wire(MainWindow& w)
{
    w.setViewEvents(std::make_unique<ViewEvents>(w));
    QObject::connect(&w, &MainWindow::created, &w, guarded([&w] { created(w); }));
    QObject::connect(&w, &MainWindow::sizeChanged, &w, guarded([&w] { layout::relayout(w); }));
    QObject::connect(&w, &MainWindow::destroying, &w, [&w] { destroying(w); });
    wireCommands(w);
    wireControls(w);
}

const std::array<StartupStep, 10>& startupSteps()
{
    static const std::array<StartupStep, 10> steps = {{
        {"apply skin", [](MainWindow&) { skin::apply(skin::kStartupSkin); }},
        {"enable opacity", [](MainWindow& w) { tray::enableOpacity(w); }},
        {"offline off", [](MainWindow& w) { w.webView().setOffline(false); }},
        {"restore panel state", [](MainWindow& w) { layout::restorePanelState(w); }},
        {"restore text size",
         [](MainWindow& w) { apply::checkTextSize(w.textSizeItems(), settings::restoreTextSize(w.webView())); }},
        {"load favourites",
         [](MainWindow& w) { apply::loadFavourites(*w.controls().favouritesList, w.favouriteIcon()); }},
        {"load address history",
         [](MainWindow& w) { apply::setHistory(*w.controls().addressBox, browsing::history::load()); }},
        {"install tray icon", [](MainWindow& w) { tray::install(w); }},
        {"open home page", [](MainWindow& w) {
             w.startPage ? w.webView().navigate(*w.startPage) : settings::openHomePage(w.webView());
         }},
        {"register drop target",
         [](MainWindow& w) { w.controls().dropTarget->attach(w.controls().addressBox->lineEdit()); }},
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
    browsing::history::save(apply::history(*w.controls().addressBox));
    settings::markShutdown();
}

}  // namespace app
