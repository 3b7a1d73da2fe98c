#include "browsing/webkitgtk/toolkit.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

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
    gtk_widget_show_all(plug);
    xid = gtk_plug_get_id(GTK_PLUG(plug));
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
