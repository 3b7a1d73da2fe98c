#include "browsing/webkitgtk/embedding.h"

#include "browsing/webkitgtk/toolkit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtk/gtk.h>

namespace browsing::webkitgtk {

// Qt believes its window keeps the keyboard while the page (a window inside it) has it: a
// press on any other control of the window, or the program moving the focus to one, gives
// the keyboard back to Qt's window. X still hands a key to the window under the pointer when
// that lies inside the window with the keyboard, so keys can reach the page while a Qt
// control should have them: those are passed on to that control.
class KeyboardReturn : public QObject {
public:
    KeyboardReturn(QWidget* box, GtkWidget* plug, unsigned long plugWindow)
        : QObject(box), m_box(box), m_plug(plug), m_plugWindow(plugWindow)
    {
        qApp->installEventFilter(this);
        QObject::connect(qApp, &QApplication::focusChanged, this,
                         [this](QWidget* old, QWidget* now) { focusMoved(old, now); });
    }

    bool qtHasKeys() const { return m_qtHasKeys; }

    void giveBack()
    {
        if (!m_qtHasKeys)
            toolkit::tellFocus(m_plug, false);
        m_qtHasKeys = true;
        QWidget* window = m_box->window();
        if (window->windowHandle())
            toolkit::giveKeyboardTo(window->winId());
    }

    // The page takes the keyboard: a click in it, or the focus moving to it.
    void giveToPage()
    {
        m_qtHasKeys = false;
        toolkit::giveKeyboardTo(m_plugWindow);
        toolkit::tellFocus(m_plug, true);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != m_box->window())
            return false;
        // The box stands for the page in Qt's focus chain (Tab, the window's own calls): the
        // first key it gets from X gives the page the keyboard, and goes on to the page.
        if (widget == m_box && type != QEvent::MouseButtonPress) {
            if (!event->spontaneous())
                return false;
            auto* key = static_cast<QKeyEvent*>(event);
            if (type == QEvent::KeyPress)
                giveToPage();
            toolkit::sendKey(m_plug, type == QEvent::KeyPress, key->nativeVirtualKey(), key->nativeScanCode(),
                             key->nativeModifiers());
            return true;
        }
        if (type == QEvent::MouseButtonPress)
            giveBack();
        return false;
    }

private:
    // The program moved the focus from one control of the window to another (the find bar's
    // field, say) while the page had the keyboard: the keys go to that control.
    void focusMoved(QWidget* old, QWidget* now)
    {
        if (m_qtHasKeys || !old || !now || now == m_box || now->window() != m_box->window())
            return;
        giveBack();
    }

    QWidget* m_box;
    GtkWidget* m_plug;
    unsigned long m_plugWindow;
    bool m_qtHasKeys = true;  // the window starts with the focus on one of its controls
};

namespace {

// Connects a GTK signal to a function without captures; `self` comes back as its last argument.
template <class Self, class Handler>
void on(gpointer instance, const char* signal, Handler handler, Self* self)
{
    g_signal_connect(instance, signal, G_CALLBACK(+handler), self);
}

}  // namespace

Embedding::Embedding(GtkWidget* view, QWidget* parent) : m_view(view), m_box(new QWidget(parent))
{
    unsigned long xid = 0;
    m_plug = toolkit::newPlug(view, xid);
    QWindow* page = QWindow::fromWinId(static_cast<WId>(xid));
    m_container = QWidget::createWindowContainer(page, m_box);
    // Qt's container would hand the X focus to the page window and think its own window
    // inactive; the box takes the focus for it instead (see KeyboardReturn).
    m_container->setFocusPolicy(Qt::NoFocus);
    m_box->setFocusPolicy(Qt::StrongFocus);
    gtk_widget_grab_focus(view);
    auto* layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_container);
    m_keyboard = new KeyboardReturn(m_box, m_plug, xid);

    // The window's keys while the page has the keyboard.
    on(m_plug, "key-press-event", [](GtkWidget*, GdkEventKey* event, Embedding* self) -> gboolean {
        return self->keyPressed(event);
    }, this);
    on(m_view, "button-press-event", [](GtkWidget*, GdkEvent*, Embedding* self) -> gboolean {
        self->giveToPage();
        return FALSE;
    }, this);
    on(m_plug, "focus", [](GtkWidget*, GtkDirectionType direction, Embedding* self) -> gboolean {
        return self->focusLeaving(direction);
    }, this);
}

Embedding::~Embedding()
{
    delete m_keyboard;
    g_signal_handlers_disconnect_by_data(m_plug, this);
    g_signal_handlers_disconnect_by_data(m_view, this);
    toolkit::destroyPlug(m_plug);
    delete m_container;
    delete m_box;
}

QWidget* Embedding::lendContainer()
{
    return m_container;
}

void Embedding::takeBackContainer()
{
    m_box->layout()->addWidget(m_container);
    m_container->show();
}

void Embedding::giveToPage()
{
    m_keyboard->giveToPage();
}

void Embedding::giveBack()
{
    m_keyboard->giveBack();
}

// Every key reaches the page's window first; one the page did not take comes back a second
// time. The window's accelerators are taken the first time, before the page sees them; Esc
// is the page's first, and closes the window only when the page did not take it.
bool Embedding::keyPressed(const GdkEventKey* event)
{
    const bool qtHasKeys = m_keyboard->qtHasKeys();
    const QKeySequence pressed = keys::sequence(event->keyval, event->state);
    if (pressed.isEmpty()) {
        if (qtHasKeys)
            passToQt(event);
        return qtHasKeys;
    }
    // Esc is the way out of the whole screen, as in every browser.
    if (m_leaveFullScreen && pressed == QKeySequence(Qt::Key_Escape)) {
        QTimer::singleShot(0, m_box, [leave = m_leaveFullScreen] { leave(); });
        return true;
    }
    const keys::Stamp now {event->time, event->keyval};
    const bool returned = keys::deliveredAgain(m_lastKey, now);
    m_lastKey = now;
    // Later: the window may close, taking this view with it, while GTK still delivers the key.
    if (pressed == QKeySequence(Qt::Key_Escape) && !qtHasKeys) {
        if (returned) {
            QTimer::singleShot(0, m_box, [box = m_box] {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(box, &escape);
            });
        }
        return returned;
    }
    if (returned)
        return false;
    if (!keys::isWindowCommand(m_box->window(), pressed)) {
        if (qtHasKeys)
            passToQt(event);
        return qtHasKeys;
    }
    QTimer::singleShot(0, m_box, [this, pressed] {
        m_keyboard->giveBack();
        keys::runWindowCommand(m_box->window(), pressed);
    });
    return true;
}

void Embedding::passToQt(const GdkEventKey* event)
{
    const int key = keys::qtKey(event->keyval);
    QWidget* target = QApplication::focusWidget();
    if (!key || !target || target->window() != m_box->window())
        return;
    Qt::KeyboardModifiers modifiers;
    if (event->state & GDK_CONTROL_MASK)
        modifiers |= Qt::ControlModifier;
    if (event->state & GDK_MOD1_MASK)
        modifiers |= Qt::AltModifier;
    if (event->state & GDK_SHIFT_MASK)
        modifiers |= Qt::ShiftModifier;
    const QString text = keys::typedText(event->keyval, event->state);
    QTimer::singleShot(0, target, [target, key, modifiers, text] {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    });
}

// Tab past the page's last field (or Shift+Tab before its first) leaves the page for the
// window's next (or previous) control.
bool Embedding::focusLeaving(int direction)
{
    if (direction != GTK_DIR_TAB_FORWARD && direction != GTK_DIR_TAB_BACKWARD)
        return false;
    // Only from the page's own field chain: GTK also asks when it first shows the window.
    if (m_keyboard->qtHasKeys() || gtk_window_get_focus(GTK_WINDOW(m_plug)) != m_view)
        return false;
    const bool forward = direction == GTK_DIR_TAB_FORWARD;
    QTimer::singleShot(0, m_box, [this, box = m_box, forward] {
        m_keyboard->giveBack();
        QWidget* next = box;
        do {
            next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        } while (next != box && (box->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus)
                                 || !next->isVisibleTo(box->window()) || !next->isEnabled()));
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    });
    return true;
}

}  // namespace browsing::webkitgtk
