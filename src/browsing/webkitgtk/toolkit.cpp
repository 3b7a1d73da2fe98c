#include "browsing/webkitgtk/toolkit.h"

#include "platform/platform.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include <X11/Xatom.h>

#include <algorithm>
#include <cmath>

namespace browsing::webkitgtk::toolkit {

void chooseX11()
{
    // The page is a GTK window placed inside a Qt window by its X window id: both must
    // speak X11.
    const QByteArray qt = qgetenv("QT_QPA_PLATFORM");
    if (!qt.startsWith("xcb") && !qt.startsWith("offscreen") && !qt.startsWith("minimal"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("GDK_BACKEND", "x11");
    // The page's fields take the input method the user chose for the window's.
    const QByteArray method = qgetenv("QT_IM_MODULE");
    if (!method.isEmpty() && qEnvironmentVariableIsEmpty("GTK_IM_MODULE"))
        qputenv("GTK_IM_MODULE", method == "ibus" || method == "fcitx" ? method : QByteArray());
}

void keepRuntimeFolderPrivate()
{
    // GTK, its settings service and the engine's sandbox keep files in the runtime folder:
    // when the program refuses that folder (a link, someone else's), they get the private
    // folder the program uses instead, or none (they then fall back to the user's own).
    char folder[4096];
    const uint32_t length = platform::GetTempPathA(sizeof folder, folder);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QByteArray chosen = length > 0 && length < sizeof folder ? QByteArray(folder, length) : QByteArray();
    while (chosen.size() > 1 && chosen.endsWith('/'))
        chosen.chop(1);
    QByteArray given = runtime;
    while (given.size() > 1 && given.endsWith('/'))
        given.chop(1);
    if (given.isEmpty() || chosen == given)
        return;
    if (chosen.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", chosen);
}

bool startGtk()
{
    return gtk_init_check(nullptr, nullptr);
}

int gtkScaleFor(double qtDevicePixelRatio)
{
    if (!std::isfinite(qtDevicePixelRatio))
        return 1;
    return std::clamp(static_cast<int>(std::lround(qtDevicePixelRatio)), 1, 8);
}

void followQtScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    GdkDisplay* display = gdk_display_get_default();
    if (!screen || !display || !GDK_IS_X11_DISPLAY(display))
        return;
    gdk_x11_display_set_window_scale(display, gtkScaleFor(screen->devicePixelRatio()));
}

GtkWidget* newPlug(GtkWidget* child, unsigned long& xid)
{
    GtkWidget* plug = gtk_plug_new(0);
    gtk_container_add(GTK_CONTAINER(plug), child);
    gtk_widget_realize(plug);
    xid = gtk_plug_get_id(GTK_PLUG(plug));
    // Until Qt places it in its window (when that is first shown), the plug waits inside a
    // window of ours that is never shown: shown on its own it would flash up on the screen
    // as a window of its own, and the window manager would frame it.
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display)) {
        Display* x = GDK_DISPLAY_XDISPLAY(display);
        static const Window parking = XCreateSimpleWindow(x, DefaultRootWindow(x), -1, -1, 1, 1, 0, 0, 0);
        gdk_x11_display_error_trap_push(display);
        XReparentWindow(x, xid, parking, 0, 0);
        XSync(x, False);
        gdk_x11_display_error_trap_pop_ignored(display);
    }
    gtk_widget_show_all(plug);
    return plug;
}

void destroyPlug(GtkWidget* plug)
{
    GdkDisplay* display = gdk_display_get_default();
    const bool x11 = display && GDK_IS_X11_DISPLAY(display);
    if (x11)
        gdk_x11_display_error_trap_push(display);
    gtk_widget_destroy(plug);
    if (x11)
        gdk_x11_display_error_trap_pop_ignored(display);
}

void sendKey(GtkWidget* plug, bool press, unsigned keysym, unsigned keycode, unsigned state)
{
    GdkWindow* window = gtk_widget_get_window(plug);
    if (!window)
        return;
    GdkEvent* event = gdk_event_new(press ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = state;
    event->key.keyval = keysym;
    event->key.hardware_keycode = static_cast<guint16>(keycode);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
}

void tellFocus(GtkWidget* plug, bool in)
{
    GdkWindow* window = gtk_widget_get_window(plug);
    if (!window)
        return;
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    event->focus_change.window = GDK_WINDOW(g_object_ref(window));
    event->focus_change.send_event = TRUE;
    event->focus_change.in = in ? TRUE : FALSE;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    // A plug ignores focus events and waits for its socket to tell it over XEMBED; Qt's
    // container speaks no XEMBED, so the window's own handling takes the event. Without it
    // the page's view never has GTK's focus, and WebKit then keeps Tab at the page's end.
    auto* windowClass = static_cast<GtkWidgetClass*>(g_type_class_peek(GTK_TYPE_WINDOW));
    if (in && windowClass && windowClass->focus_in_event)
        windowClass->focus_in_event(plug, &event->focus_change);
    else if (!in && windowClass && windowClass->focus_out_event)
        windowClass->focus_out_event(plug, &event->focus_change);
    gtk_main_do_event(event);
    gdk_event_free(event);
}

void setTakesDrops(unsigned long xid, bool takes)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const Atom aware = gdk_x11_get_xatom_by_name_for_display(display, "XdndAware");
    gdk_x11_display_error_trap_push(display);
    if (takes) {
        const unsigned long version = 5;  // the version Qt announces
        XChangeProperty(x, xid, aware, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&version), 1);
    } else {
        XDeleteProperty(x, xid, aware);
    }
    XFlush(x);
    gdk_x11_display_error_trap_pop_ignored(display);
}

void giveKeyboardTo(unsigned long xid)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return;
    gdk_x11_display_error_trap_push(display);
    XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), xid, RevertToParent, CurrentTime);
    XFlush(GDK_DISPLAY_XDISPLAY(display));
    gdk_x11_display_error_trap_pop_ignored(display);
}

}  // namespace browsing::webkitgtk::toolkit
