// The floor for start-up measurements on WebKitGTK: the least a Qt Widgets program does to
// show one page in a WebKitGTK view. GTK started before Qt, one view in a GTK plug inside a
// Qt window, hardware acceleration off, navigation at once. The address comes from the
// first argument or from FLOOR_URL.

#include <QApplication>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("GDK_BACKEND", "x11");
    gtk_init(nullptr, nullptr);
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString address = arguments.size() > 1 ? arguments.at(1) : qEnvironmentVariable("FLOOR_URL");

    GtkWidget* view = webkit_web_view_new();
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    GtkWidget* plug = gtk_plug_new(0);
    gtk_container_add(GTK_CONTAINER(plug), view);
    gtk_widget_show_all(plug);
    QWidget* container =
        QWidget::createWindowContainer(QWindow::fromWinId(static_cast<WId>(gtk_plug_get_id(GTK_PLUG(plug)))));
    container->resize(1061, 514);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), QUrl::fromUserInput(address).toEncoded().constData());
    container->show();
    return QApplication::exec();
}
