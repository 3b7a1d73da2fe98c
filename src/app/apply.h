#pragma once
// Where the decisions meet the controls: each function puts what one decision returned on
// the window's widgets, and reads back what a decision starts from. This is the one place
// that reads and writes the controls; the wiring reaches them only to connect their signals.

#include <QList>
#include <QStringList>

#include <optional>

class QAction;
class QComboBox;
class QIcon;
class QMenu;
class QMimeData;
class QPoint;
class QTreeWidget;

namespace browsing {
class WebView;
struct Navigation;
namespace status { struct Change; }
}  // namespace browsing

namespace app {
class MainWindow;
namespace layout { struct Frame; struct Rectangles; }

namespace apply {

// The address box's list, top first.
QStringList history(const QComboBox& addressBox);
// Makes the list the box's, leaving the text it shows alone.
void setHistory(QComboBox& addressBox, const QStringList& entries);
// The address history file into the address box's list, and back.
void loadHistory(MainWindow& window);
void saveHistory(const MainWindow& window);

// Navigates the view, then puts the new history, if any, in the address box.
void navigation(MainWindow& window, const browsing::Navigation& navigation);
// The Go action on the address box's text and list.
void goAction(MainWindow& window);
// The entry chosen from the address box's list.
void chooseFromList(MainWindow& window);
// The search button on the search box's text.
void search(MainWindow& window);
// A drop on the address box: each text it carries in the box, then the Go action.
void drop(MainWindow& window, const QMimeData& data);
// From start-up on, the address box takes drops.
void registerDropTarget(MainWindow& window);

// The status bar's texts in their order, then the caption, the progress bar and the address
// box's text.
void status(MainWindow& window, const browsing::status::Change& change);

// The controls that follow the window's size, and what their places are worked out from.
void places(MainWindow& window, const layout::Rectangles& places);
layout::Frame frame(const MainWindow& window);
// Whether the favourites panel shows, and showing or hiding it with its close button.
bool panelShown(const MainWindow& window);
void showPanel(MainWindow& window, bool shown);

// The favourites panel: names, one row each, at most one selected.
// The index of the first selected row, or -1 when nothing is selected.
int favouriteSelection(const QTreeWidget& panel);
// Appends the folder's favourites.
void loadFavourites(QTreeWidget& panel, const QIcon& icon);
// Adds a favourite, appending its name when it is new.
void addFavourite(QTreeWidget& panel, browsing::WebView& view, const QIcon& icon);
void openFavourite(const QTreeWidget& panel, browsing::WebView& view);
// Deletes the selected favourite and its row; nothing is selected afterwards.
void removeFavourite(QTreeWidget& panel);
// Right click on the panel: "删除(&D)" enabled only with a selection, then the menu.
void showFavouritesMenu(const QTreeWidget& panel, QMenu& menu, QAction* deleteItem, const QPoint& globalPos);
// The same on the window's own panel and page.
void loadFavourites(MainWindow& window);
void addFavourite(MainWindow& window);
void openFavourite(MainWindow& window);
void removeFavourite(MainWindow& window);
void showFavouritesMenu(MainWindow& window, const QPoint& panelPos);

// The tray menu at the pointer; waits until it closes.
void showTrayMenu(MainWindow& window, const QPoint& pointer);
// The screenshot command with the window's save dialog.
void takeScreenshot(MainWindow& window);

// The five text-size items, level 0 first: the level's checked, the others not; no level
// leaves them as they are.
void checkTextSize(const QList<QAction*>& levelItems, std::optional<int> level);

}  // namespace apply
}  // namespace app
