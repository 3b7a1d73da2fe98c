#pragma once
// Keys pressed while the page has the keyboard, in Qt's terms, so the window's accelerators
// and its menus' mnemonics work there as they do everywhere else in the window.

#include <QKeySequence>
#include <QString>

class QWidget;

namespace browsing::webkitgtk::keys {

// GTK's key value and modifier state as one Qt key combination; an empty sequence for a key
// the window has no use for (a bare modifier, a character outside letters and digits).
QKeySequence sequence(unsigned keyval, unsigned state);

// The key as Qt names it (0 for none), with every key a text field uses.
int qtKey(unsigned keyval);
// The text a key types, empty for none (or while Ctrl or Alt is held).
QString typedText(unsigned keyval, unsigned state);

// Every key reaches the page's window first; one the page did not take comes back a second
// time, with the same time stamp.
struct Stamp {
    unsigned time = 0;
    unsigned keyval = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
};
constexpr bool deliveredAgain(const Stamp& last, const Stamp& now) { return now == last; }

// Whether the window has a command for `pressed` (below).
bool isWindowCommand(QWidget* window, const QKeySequence& pressed);

// The window's command for `pressed` (an accelerator of one of its enabled items, or the
// mnemonic of a menu of its menu bar), carried out; false when the window has none.
bool runWindowCommand(QWidget* window, const QKeySequence& pressed);

}  // namespace browsing::webkitgtk::keys
