/*
 * Runs the program from start to finish. prepare() fixes the program's path, makes its folder the
 * current one and chooses the blocking setup, once only. run() installs the Chinese translation
 * and the skin, then builds and wires the main window and raises its start events. It shows the
 * window only while the stage is still Running, then runs the event loop. At the end it sets the
 * stage to Ending, destroys the window and runs the exit cleanups, in that order.
 */
#include "app/application.h"

#include "app/mainwindow.h"
#include "app/wiring.h"
#include "browsing/blocking.h"
#include "common/lifecycle.h"
#include "common/paths.h"
#include "platform/platform.h"
#include "platform/virtualstore.h"
#include "settings/settings.h"
#include "skin/skin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include <exception>
#include <memory>
#include <utility>

namespace app {

void prepare()
{
    static bool prepared = false;
    // std::exchange sets the flag and returns its old value, so every call after the first returns
    // here.
    if (std::exchange(prepared, true))
        return;
    char executable[4096];
    // The path is fixed only when the call reports a non-zero length; otherwise the paths stay as
    // they were.
    if (platform::GetModuleFileNameA(nullptr, executable, sizeof executable) > 0)
        paths::fix(QString::fromUtf8(executable));
    QDir::setCurrent(paths::programDirectory());
    const std::optional<std::string> store =
        platform::virtualstore::storePath(QFile::encodeName(paths::programDirectory()).toStdString());
    // Without a store path, an empty string is passed.
    browsing::blocking::choose({settings::blockingAds(), paths::programDirectory(),
                                store ? QFile::decodeName(store->c_str()) : QString()});
}

int run(const browsing::WebViewFactory& webViewFactory, const std::optional<QString>& startPage)
{
    // Windows initialises OLE here for the web control and drag and drop; Qt needs nothing.
    prepare();

    // The interface is Chinese whatever the locale: Qt's own dialogs and the engine's menus too.
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    lifecycle::registerExitCleanup([] { skin::release(); });
    skin::installLibrary();

    std::unique_ptr<MainWindow> window;
    try {
        window = std::make_unique<MainWindow>(webViewFactory);
        wire(*window);
        window->startPage = startPage;
    } catch (const std::exception&) {
        lifecycle::fatalError(QStringLiteral("启动窗口无法载入"));
    }

    lifecycle::setStage(lifecycle::Stage::Running);
    window->raiseStartEvents();
    // A start event can move the stage away from Running; the window is then never shown, but the
    // event loop still runs.
    if (lifecycle::stage() == lifecycle::Stage::Running)
        window->show();

    QApplication::exec();

    lifecycle::setStage(lifecycle::Stage::Ending);
    // The window is destroyed before the exit cleanups run, so the skin is released only after the
    // window is gone.
    window.reset();
    lifecycle::runExitCleanup();
    return 0;
}

}  // namespace app
