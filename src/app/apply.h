#pragma once
// Where the decisions meet the controls: each function puts what one decision returned on
// the window's widgets, and reads back what a decision starts from.

#include <QList>
#include <QStringList>

#include <optional>

class QAction;
class QComboBox;
class QIcon;
class QMenu;
class QPoint;
class QTreeWidget;

namespace browsing {
class WebView;
struct Navigation;
namespace status { struct Change; }
}  // namespace browsing

namespace app {
class MainWindow;
namespace layout { struct Rectangles; }

namespace apply {

// The address box's list, top first.
QStringList history(const QComboBox& addressBox);
// Makes the list the box's, leaving the text it shows alone.
void setHistory(QComboBox& addressBox, const QStringList& entries);

// Navigates the view, then puts the new history, if any, in the address box.
void navigation(MainWindow& window, const browsing::Navigation& navigation);
// The Go action on the address box's text and list.
void goAction(MainWindow& window);

// The status bar's texts in their order, then the caption, the progress bar and the address
// box's text.
void status(MainWindow& window, const browsing::status::Change& change);

// The controls that follow the window's size.
void places(MainWindow& window, const layout::Rectangles& places);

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

// The five text-size items, level 0 first: the level's checked, the others not; no level
// leaves them as they are.
void checkTextSize(const QList<QAction*>& levelItems, std::optional<int> level);

}  // namespace apply
}  // namespace app
