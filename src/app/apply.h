#pragma once
// Where the decisions meet the controls: each function puts what one decision returned on
// the window's widgets, and reads back what a decision starts from.

#include <QStringList>

class QComboBox;

namespace browsing {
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

}  // namespace apply
}  // namespace app
