#include "browsing/webkitgtk/blocking.h"

#include "browsing/blocking.h"
#include "browsing/filters/webkit.h"
#include "browsing/profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace browsing::webkitgtk::blocking {
namespace {

// Compiling takes seconds of the machine's time: it waits until the start's own work, the
// first pages included, is long done.
constexpr int kCompileAfterMs = 30'000;

// The filters of this run and the views that wait for them.
class Filters {
public:
    static Filters& instance()
    {
        static auto* filters = new Filters;  // never destroyed: the engine's objects outlive main()
        return *filters;
    }

    void attach(WebKitUserContentManager* content, QObject* owner, std::function<void()> ready)
    {
        std::erase_if(m_contents, [](const Content& gone) {
            if (gone.owner)
                return false;
            g_object_unref(gone.manager);
            return true;
        });
        g_object_ref(content);
        m_contents.push_back({QPointer<QObject>(owner), content});
        for (WebKitUserContentFilter* filter : m_filters)
            webkit_user_content_manager_add_filter(content, filter);
        start(owner);
        ready();
    }

private:
    struct Content {
        QPointer<QObject> owner;
        WebKitUserContentManager* manager;
    };

    // The lists are read by now, normally (on a thread since the program started): the
    // filters compiled from them are asked for while the window is still being built.
    void start(QObject* owner)
    {
        if (std::exchange(m_started, true) || !browsing::blocking::choice().on)
            return;
        browsing::blocking::whenRead(owner, [this](std::shared_ptr<const browsing::blocking::Lists> lists) {
            findCompiled(std::move(lists));
        });
    }

    void findCompiled(std::shared_ptr<const browsing::blocking::Lists> lists)
    {
        const QString cache = profileFolders(QStringLiteral("webkitgtk")).cache;
        if (lists->lists.empty() || cache.isEmpty())
            return;
        const QString folder = cache + QStringLiteral("/filters");
        m_store = webkit_user_content_filter_store_new(QFile::encodeName(folder).constData());
        m_lists = std::move(lists);
        // The store's files, looked at directly: its own answer would come only once the
        // window's loop runs, and the first page should not go without its filters meanwhile.
        QStringList stored;
        const QString prefix = QStringLiteral("ContentRuleList-");
        for (const QString& file : QDir(folder).entryList(QDir::Files))
            if (file.startsWith(prefix))
                stored.append(QUrl::fromPercentEncoding(file.mid(prefix.size()).toUtf8()));
        this->stored(stored);
    }

    void stored(const QStringList& identifiers)
    {
        m_old = identifiers;
        const QStringList names = filters::webkitStoredNames(m_lists->id, identifiers);
        for (const QString& name : names)
            m_old.removeAll(name);
        if (!names.isEmpty()) {
            load(names);
            return;
        }
        // Nothing compiled for these lists yet: the pages go on unfiltered meanwhile.
        QTimer::singleShot(kCompileAfterMs, qApp, [this, lists = m_lists] {
            browsing::blocking::offThread<std::vector<QByteArray>>(
                qApp, [lists] { return filters::toWebKit(filters::parse(lists->lists)).filters; },
                [this](std::vector<QByteArray> json) { compile(std::move(json)); });
        });
    }

    // The store's answer to a load or a save: a filter, or why there is none.
    template <WebKitUserContentFilter* (*finish)(WebKitUserContentFilterStore*, GAsyncResult*, GError**)>
    static void answered(GObject* store, GAsyncResult* result, gpointer)
    {
        GError* error = nullptr;
        WebKitUserContentFilter* filter = finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
        instance().arrived(filter, error);
    }

    void load(const QStringList& names)
    {
        m_expected = static_cast<int>(names.size());
        for (const QString& name : names)
            webkit_user_content_filter_store_load(m_store, name.toUtf8().constData(), nullptr,
                                                  answered<webkit_user_content_filter_store_load_finish>, nullptr);
    }

    void compile(std::vector<QByteArray> json)
    {
        m_expected = static_cast<int>(json.size());
        if (json.empty()) {
            forgetOld();
            return;
        }
        for (std::size_t i = 0; i < json.size(); ++i) {
            const QString name = filters::webkitFilterName(m_lists->id, static_cast<int>(i), static_cast<int>(json.size()));
            GBytes* source = g_bytes_new(json[i].constData(), static_cast<gsize>(json[i].size()));
            webkit_user_content_filter_store_save(m_store, name.toUtf8().constData(), source, nullptr,
                                                  answered<webkit_user_content_filter_store_save_finish>, nullptr);
            g_bytes_unref(source);
        }
    }

    // One filter loaded or compiled; once all have come, every view gets them.
    void arrived(WebKitUserContentFilter* filter, GError* error)
    {
        ++m_answered;
        if (error) {
            std::fprintf(stderr, "sorvane: ad and tracker filters: %s\n", error->message);
            g_error_free(error);
            m_failed = true;
        }
        if (filter)
            m_arrived.push_back(filter);
        if (m_answered < m_expected)
            return;
        // Some of one compilation would block some of what the lists say and let the rest
        // through unexplained: all of it or none.
        if (!m_failed) {
            m_filters = std::exchange(m_arrived, {});
            for (Content& content : m_contents)
                if (content.owner)
                    for (WebKitUserContentFilter* each : m_filters)
                        webkit_user_content_manager_add_filter(content.manager, each);
            forgetOld();
        } else {
            for (WebKitUserContentFilter* each : std::exchange(m_arrived, {}))
                webkit_user_content_filter_unref(each);
        }
    }

    // The compilations of lists that changed since.
    void forgetOld()
    {
        for (const QString& name : std::exchange(m_old, {}))
            if (name.startsWith(QStringLiteral("sorvane-filters-")))
                webkit_user_content_filter_store_remove(m_store, name.toUtf8().constData(), nullptr, nullptr, nullptr);
    }

    bool m_started = false;
    bool m_failed = false;
    int m_expected = 0;
    int m_answered = 0;
    WebKitUserContentFilterStore* m_store = nullptr;
    std::shared_ptr<const browsing::blocking::Lists> m_lists;
    QStringList m_old;
    std::vector<WebKitUserContentFilter*> m_arrived;
    std::vector<WebKitUserContentFilter*> m_filters;
    std::vector<Content> m_contents;
};

}  // namespace

void attach(WebKitUserContentManager* content, QObject* owner, std::function<void()> ready)
{
    Filters::instance().attach(content, owner, std::move(ready));
}

}  // namespace browsing::webkitgtk::blocking
