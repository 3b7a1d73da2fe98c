/*
 * Carries the results of the browsing, favourites and tools functions into the main window's
 * widgets, and reads those widgets back for them. The address box's items are the history:
 * history() reads them top first, and setHistory() writes a new list with as few item changes as
 * it can while keeping the typed text. navigation() sends the view to an address and then updates
 * that history. Each row of the favourites panel holds one favourite's name, and the lowest
 * selected row is the one opened or removed. The overloads taking a MainWindow only pick out the
 * widgets and call the panel-level ones.
 */
#include "app/apply.h"

#include "app/commands.h"
#include "app/controls.h"
#include "app/layout.h"
#include "app/mainwindow.h"
#include "browsing/history.h"
#include "browsing/navigation.h"
#include "browsing/status.h"
#include "browsing/webview.h"
#include "common/dialogs.h"
#include "favourites/favourites.h"
#include "tools/tools.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPoint>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

namespace app::apply {

QStringList history(const QComboBox& addressBox)
{
    QStringList entries;
    entries.reserve(addressBox.count());
    for (int i = 0; i < addressBox.count(); ++i)
        entries.append(addressBox.itemText(i));
    return entries;
}

void setHistory(QComboBox& addressBox, const QStringList& entries)
{
    const QString shown = addressBox.currentText();
    const QStringList items = history(addressBox);
    // Quick path when the new list is the old one with one entry put in front. Items [b,c,d] and
    // entries [a,b,c] match ([b,c] on both sides), so a is inserted and d removed. Items [b] and
    // entries [a,b,c] do not match, so the box is refilled. Empty entries clear a non-empty box.
    if (!entries.isEmpty() && entries.mid(1) == items.mid(0, entries.size() - 1)) {
        // The usual change, one entry on top and perhaps one off the end, is made as just that.
        addressBox.insertItem(0, entries.first());
        while (addressBox.count() > entries.size())
            addressBox.removeItem(addressBox.count() - 1);
    } else if (entries != items) {
        addressBox.clear();
        addressBox.addItems(entries);
    }
    // Inserting or clearing items can replace the edit text, so the text the user saw is put back.
    if (addressBox.currentText() != shown)
        addressBox.setEditText(shown);
}

void navigation(MainWindow& window, const browsing::Navigation& navigation)
{
    window.webView().navigate(navigation.address);
    // The history is replaced only when the navigation brings one.
    if (navigation.history)
        setHistory(*window.controls().addressBox, *navigation.history);
}

void goAction(MainWindow& window)
{
    const QComboBox& box = *window.controls().addressBox;
    navigation(window, browsing::goAction(box.currentText(), history(box)));
}

void status(MainWindow& window, const browsing::status::Change& change)
{
    QProgressBar* bar = window.controls().progressBar;
    // progressVisible is optional: == true holds only when it is set and true. Showing comes
    // before the value and texts, and hiding comes after them.
    if (change.progressVisible == true)
        bar->setVisible(true);
    if (change.progressValue)
        bar->setValue(*change.progressValue);
    // Each text is set in turn, so the last one is the one left shown.
    for (const QString& text : change.statusTexts)
        window.controls().statusBar->setText(text);
    if (change.progressVisible == false)
        bar->setVisible(false);
    if (change.caption)
        window.setWindowTitle(*change.caption);
    if (change.addressText)
        window.controls().addressBox->setEditText(*change.addressText);
}

void places(MainWindow& window, const layout::Rectangles& places)
{
    window.controls().favouritesList->setGeometry(places.favouritesList);
    window.webViewWidget()->setGeometry(places.webView);
    window.controls().goButton->setGeometry(places.goButton);
    window.controls().addressBox->setGeometry(places.addressBox);
    window.controls().progressBar->setGeometry(places.progressBar);
}

namespace {

QTreeWidgetItem* favouriteItem(const QString& name, const QIcon& icon)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setIcon(0, icon);
    return item;
}

// The name in a row of the panel; empty for no row.
QString favouriteName(const QTreeWidget& panel, int index)
{
    // A non-negative index must be a row that exists.
    return index < 0 ? QString() : panel.topLevelItem(index)->text(0);
}

}  // namespace

int favouriteSelection(const QTreeWidget& panel)
{
    int first = -1;
    // selectedItems() is not in row order, so the lowest row is taken. Items that are not
    // top-level give -1 and are ignored, and with none selected the result is -1.
    for (QTreeWidgetItem* item : panel.selectedItems()) {
        const int index = panel.indexOfTopLevelItem(item);
        if (index >= 0 && (first < 0 || index < first))
            first = index;
    }
    return first;
}

void loadFavourites(QTreeWidget& panel, const QIcon& icon)
{
    QList<QTreeWidgetItem*> items;
    for (const QString& name : favourites::load())
        items.append(favouriteItem(name, icon));
    // Adds all rows in one call, after the rows already in the panel.
    panel.addTopLevelItems(items);
}

void addFavourite(QTreeWidget& panel, browsing::WebView& view, const QIcon& icon)
{
    using namespace dialogs;
    // The title and address are read only when favourites::add asks for them.
    const favourites::Page page{[&view] { return view.title(); }, [&view] { return view.address(); }};
    const favourites::Questions ask{
        [](const QString& offered) -> std::optional<QString> {
            QString name = offered;
            // Cancel keeps the initial text, which is not the user's answer.
            if (!inputBox(QString::fromUtf16(favourites::kNamePrompt), QString::fromUtf16(favourites::kNameTitle), name))
                return std::nullopt;
            return name;
        },
        [] {
            messageBox(QString::fromUtf16(favourites::kTooLong), QString::fromUtf16(favourites::kWarningTitle),
                       MB_OK | MB_ICONEXCLAMATION);
        },
        [] {
            return messageBox(QString::fromUtf16(favourites::kOverwrite), QString::fromUtf16(favourites::kWarningTitle),
                              MB_OKCANCEL | MB_ICONEXCLAMATION) == Ok;
        },
    };
    // A row is added only when add returns a name.
    if (const std::optional<QString> name = favourites::add(page, ask))
        panel.addTopLevelItem(favouriteItem(*name, icon));
}

void openFavourite(const QTreeWidget& panel, browsing::WebView& view)
{
    // With nothing selected, an empty name goes to open().
    favourites::open(favouriteName(panel, favouriteSelection(panel)), view);
}

void removeFavourite(QTreeWidget& panel)
{
    const int index = favouriteSelection(panel);
    if (index < 0)
        return;
    // The favourite is removed by name before its row is taken out. takeTopLevelItem hands the row
    // over, so it is deleted here.
    favourites::remove(favouriteName(panel, index));
    delete panel.takeTopLevelItem(index);
    // The view would pass the selection on to the neighbour, and a second delete would take
    // a favourite nobody chose.
    panel.clearSelection();
    panel.setCurrentItem(nullptr);
}

void showFavouritesMenu(const QTreeWidget& panel, QMenu& menu, QAction* deleteItem, const QPoint& globalPos)
{
    if (deleteItem)
        deleteItem->setEnabled(favouriteSelection(panel) >= 0);
    // Opens 3 pixels right of and below the point.
    menu.exec(globalPos + QPoint(3, 3));
}

void checkTextSize(const QList<QAction*>& levelItems, std::optional<int> level)
{
    if (!level)
        return;
    // Item i is checked only when i equals the level, and null entries are passed over. Level 2
    // checks the third item and unchecks the rest; a level outside the list unchecks them all.
    for (qsizetype i = 0; i < levelItems.size(); ++i)
        if (levelItems[i])
            levelItems[i]->setChecked(i == *level);
}

void loadHistory(MainWindow& window)
{
    setHistory(*window.controls().addressBox, browsing::history::load());
}

void saveHistory(const MainWindow& window)
{
    browsing::history::save(history(*window.controls().addressBox));
}

void chooseFromList(MainWindow& window)
{
    navigation(window, browsing::chooseFromList(window.controls().addressBox->currentText()));
}

void search(MainWindow& window)
{
    navigation(window, browsing::search(window.controls().searchBox->text()));
}

void drop(MainWindow& window, const QMimeData& data)
{
    // Each dropped text goes through the address box and goAction in turn, so each one navigates
    // and enters the history.
    for (const QString& text : browsing::droppedTexts(data)) {
        window.controls().addressBox->setEditText(text);
        goAction(window);
    }
}

void registerDropTarget(MainWindow& window)
{
    window.controls().dropTarget->attach(window.controls().addressBox->lineEdit());
}

layout::Frame frame(const MainWindow& window)
{
    const Controls& c = window.controls();
    const QRect toolbar = c.addressToolbar->geometry();
    // The second field is the toolbar's bottom edge: y plus height.
    return {window.outerWidth(),
            toolbar.y() + toolbar.height(),
            c.statusBar->y(),
            c.goButton->geometry(),
            c.addressBox->geometry(),
            c.addressLabel->width(),
            c.progressBar->height()};
}

bool panelShown(const MainWindow& window)
{
    // isHidden() follows the panel's own hidden flag, so the answer holds even before the window
    // is shown.
    return !window.controls().favouritesList->isHidden();
}

void showPanel(MainWindow& window, bool shown)
{
    window.controls().favouritesList->setVisible(shown);
    window.controls().panelCloseButton->setVisible(shown);
}

void loadFavourites(MainWindow& window)
{
    loadFavourites(*window.controls().favouritesList, window.favouriteIcon());
}

void addFavourite(MainWindow& window)
{
    addFavourite(*window.controls().favouritesList, window.webView(), window.favouriteIcon());
}

void openFavourite(MainWindow& window)
{
    openFavourite(*window.controls().favouritesList, window.webView());
}

void removeFavourite(MainWindow& window)
{
    removeFavourite(*window.controls().favouritesList);
}

void showFavouritesMenu(MainWindow& window, const QPoint& panelPos)
{
    const QTreeWidget& panel = *window.controls().favouritesList;
    showFavouritesMenu(panel, *window.controls().favouritesMenu, window.item(Item::PanelDelete),
                       panel.viewport()->mapToGlobal(panelPos));
}

void showTrayMenu(MainWindow& window, const QPoint& pointer)
{
    QMenu* menu = window.controls().trayMenu;
    // The menu's top-right corner 5 pixels left of and above the pointer.
    menu->exec(QPoint(pointer.x() - 5 - menu->sizeHint().width(), pointer.y() - 5));
}

void takeScreenshot(MainWindow& window)
{
    tools::takeScreenshot(window.controls().saveDialog->dialog());
}

}  // namespace app::apply
