#include "app/application.h"
#include "app/arguments.h"
#include "browsing/languages.h"
#ifdef SORVANE_ENGINE_WEBKITGTK
#include "browsing/webkitgtk/engine.h"
namespace engine = browsing::webkitgtk;
#else
#include "browsing/webengine/engine.h"
namespace engine = browsing::webengine;
#endif

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    // Before the start makes the program folder the current one: a file may be named relative to it.
    const std::optional<QString> startPage = app::startPage(argc, argv);
    // The one argument taken is ours: Qt is handed the program's name alone.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QCoreApplication::setApplicationName(QStringLiteral("sorvane"));
    // A Chinese browser whatever the system's locale: the engine's own pages and the
    // language pages are asked in follow this.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    browsing::preferSimplifiedChineseShapes();
    app::prepare();
    engine::beforeApplication();
    QApplication application(qtArgc, qtArgv);
    engine::afterApplication();
    return app::run(engine::factory(), startPage);
}
