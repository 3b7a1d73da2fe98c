#pragma once
// The page's GTK window inside the Qt window: a GTK plug holds the engine's view, and Qt's
// window container holds the plug's X window in a box that stands for the page in Qt's focus
// chain. The keyboard goes back and forth between the two toolkits: keys the window owns
// (its accelerators, its menus' mnemonics) are taken from GTK before the page sees them,
// Tab past the page's last field leaves it, and a Qt control that should have the keys
// gets those X still hands to the page.

#include "browsing/webkitgtk/keys.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
typedef struct _GtkWidget GtkWidget;
typedef struct _GdkEventKey GdkEventKey;

namespace browsing::webkitgtk {

class KeyboardReturn;

class Embedding : public QObject {
public:
    // Puts `view` (a GTK widget) in a plug of its own, shown inside a box of `parent`'s.
    Embedding(GtkWidget* view, QWidget* parent);
    ~Embedding() override;

    // The widget that stands for the page: it holds the container while the page is in it.
    QWidget* box() const { return m_box; }
    // The container of the plug's X window, lent to the whole screen and taken back.
    QWidget* lendContainer();
    void takeBackContainer();

    // The page takes the keyboard, or gives it back to the window's controls.
    void giveToPage();
    void giveBack();

    // While set, Esc leaves the whole screen, wherever GTK thinks its focus is.
    void setFullScreenExit(std::function<void()> leave) { m_leaveFullScreen = std::move(leave); }

private:
    bool keyPressed(const GdkEventKey* event);
    void passToQt(const GdkEventKey* event);
    bool focusLeaving(int direction);

    GtkWidget* m_view;
    GtkWidget* m_plug = nullptr;
    QWidget* m_box = nullptr;
    // Gone with the whole screen's window when the program ends while the page is there.
    QPointer<QWidget> m_container;
    KeyboardReturn* m_keyboard = nullptr;
    std::function<void()> m_leaveFullScreen;
    // The last key GTK delivered, to tell a key that comes back from the page.
    keys::Stamp m_lastKey;
};

}  // namespace browsing::webkitgtk
