/*
 * Turns GTK key values and modifier masks into Qt keys, typed text and key sequences, then looks a
 * sequence up among the window's enabled actions and its menu bar's mnemonics. sequence builds on
 * qtKey. isWindowCommand and runWindowCommand share the same two lookups in the same order,
 * accelerators before mnemonics, so the command tested for is the one run.
 */
#include "browsing/webkitgtk/keys.h"

#include <QAction>
#include <QMenuBar>
#include <QWidget>

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>

namespace browsing::webkitgtk::keys {

int qtKey(unsigned keyval)
{
    // Letters are compared in upper case, so a and A both give Qt::Key_A. Digits and function keys
    // rely on contiguous GDK values: F3 is GDK_KEY_F1 + 2, giving Qt::Key_F1 + 2.
    const unsigned upper = gdk_keyval_to_upper(keyval);
    if (upper >= GDK_KEY_A && upper <= GDK_KEY_Z)
        return Qt::Key_A + static_cast<int>(upper - GDK_KEY_A);
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return Qt::Key_0 + static_cast<int>(keyval - GDK_KEY_0);
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F35)
        return Qt::Key_F1 + static_cast<int>(keyval - GDK_KEY_F1);
    switch (keyval) {
    case GDK_KEY_Escape: return Qt::Key_Escape;
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: return Qt::Key_Return;
    case GDK_KEY_Tab: return Qt::Key_Tab;
    case GDK_KEY_ISO_Left_Tab: return Qt::Key_Backtab;
    case GDK_KEY_BackSpace: return Qt::Key_Backspace;
    case GDK_KEY_Delete: case GDK_KEY_KP_Delete: return Qt::Key_Delete;
    case GDK_KEY_Left: case GDK_KEY_KP_Left: return Qt::Key_Left;
    case GDK_KEY_Right: case GDK_KEY_KP_Right: return Qt::Key_Right;
    case GDK_KEY_Up: case GDK_KEY_KP_Up: return Qt::Key_Up;
    case GDK_KEY_Down: case GDK_KEY_KP_Down: return Qt::Key_Down;
    case GDK_KEY_Home: case GDK_KEY_KP_Home: return Qt::Key_Home;
    case GDK_KEY_End: case GDK_KEY_KP_End: return Qt::Key_End;
    case GDK_KEY_Page_Up: return Qt::Key_PageUp;
    case GDK_KEY_Page_Down: return Qt::Key_PageDown;
    case GDK_KEY_space: return Qt::Key_Space;
    default: {
        // Any other character: Qt names printable Latin-1 keys by their code.
        const gunichar c = gdk_keyval_to_unicode(keyval);
        // Space (0x20) is matched above, so this range starts at 0x21; a character beyond Latin-1
        // gives Qt::Key_unknown, and a keyval with no character, such as a bare modifier, gives 0.
        return c >= 0x21 && c <= 0xFF ? static_cast<int>(QChar::toUpper(c)) : (c ? Qt::Key_unknown : 0);
    }
    }
}

QString typedText(unsigned keyval, unsigned state)
{
    // With Ctrl or Alt held, a key is a command and types nothing; control characters and DEL type
    // nothing either.
    if (state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))
        return {};
    const gunichar c = gdk_keyval_to_unicode(keyval);
    if (c < 0x20 || c == 0x7F)
        return {};
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
}

QKeySequence sequence(unsigned keyval, unsigned state)
{
    const int key = qtKey(keyval);
    // Only these keys can make a window command; arrows, punctuation and the like give an empty
    // sequence.
    const bool shortcutKey = (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)
                             || (key >= Qt::Key_F1 && key <= Qt::Key_F35) || key == Qt::Key_Escape
                             || key == Qt::Key_Return || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (!shortcutKey)
        return {};
    Qt::KeyboardModifiers modifiers;
    if (state & GDK_CONTROL_MASK)
        modifiers |= Qt::ControlModifier;
    if (state & GDK_MOD1_MASK)
        modifiers |= Qt::AltModifier;
    // Shift is part of the key for Shift+Tab, and of the modifiers otherwise.
    if ((state & GDK_SHIFT_MASK) && key != Qt::Key_Backtab)
        modifiers |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

namespace {

QAction* accelerator(QWidget* window, const QKeySequence& pressed)
{
    // Every QAction under the window is searched and disabled ones are skipped; the first one in
    // findChildren order whose shortcuts include the sequence wins.
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->isEnabled() && action->shortcuts().contains(pressed))
            return action;
    }
    return nullptr;
}

QAction* menuWithMnemonic(QMenuBar* bar, const QKeySequence& pressed)
{
    if (!bar || !bar->isVisible())
        return nullptr;
    for (QAction* menu : bar->actions()) {
        // QKeySequence::mnemonic reads the & marker in the title, so "&File" gives Alt+F, and only
        // an Alt+letter press can match a menu.
        if (menu->isEnabled() && menu->isVisible() && QKeySequence::mnemonic(menu->text()) == pressed)
            return menu;
    }
    return nullptr;
}

}  // namespace

bool isWindowCommand(QWidget* window, const QKeySequence& pressed)
{
    return window && !pressed.isEmpty()
           && (accelerator(window, pressed) || menuWithMnemonic(window->findChild<QMenuBar*>(), pressed));
}

bool runWindowCommand(QWidget* window, const QKeySequence& pressed)
{
    if (!window || pressed.isEmpty())
        return false;
    if (QAction* action = accelerator(window, pressed)) {
        action->trigger();
        return true;
    }
    auto* bar = window->findChild<QMenuBar*>();
    if (QAction* menu = menuWithMnemonic(bar, pressed)) {
        // The bar takes the keyboard focus, then the matched menu is made active, as a mnemonic
        // typed in Qt would do.
        bar->setFocus(Qt::ShortcutFocusReason);
        bar->setActiveAction(menu);
        return true;
    }
    return false;
}

}  // namespace browsing::webkitgtk::keys
