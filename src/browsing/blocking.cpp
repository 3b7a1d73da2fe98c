/*
 * Holds the user's blocking choice and the filter lists behind a shared future that each call to
 * choose replaces. choose must come first. It resets the future and fulfils it at once with empty
 * lists when blocking is off; otherwise it starts a std::thread that finds the lists and computes
 * their identifier. readLists blocks on that future, while whenRead polls it from a timer on the
 * application's thread. runOffThread runs work on a QThread and queues its continuation back
 * through qApp, and running() makes quitting wait for those threads.
 */
#include "browsing/blocking.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace browsing::blocking {
namespace {

Choice& chosen()
{
    static Choice choice;
    return choice;
}

// The threads still running: the program waits for them as it ends, so none outlives the
// objects it reports to.
std::vector<QPointer<QThread>>& running()
{
    static std::vector<QPointer<QThread>> threads;
    // Connected on the first call only, which needs qApp to exist. On quit the list is emptied by
    // exchange and each thread still alive is waited for.
    static const bool waited = [] {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            for (const QPointer<QThread>& thread : std::exchange(running(), {}))
                if (thread)
                    thread->wait();
        });
        return true;
    }();
    (void)waited;
    return threads;
}

// Threads started before there is an application to wait with: joined as the program ends.
struct Threads {
    std::vector<std::thread> threads;
    // Runs at static destruction and joins threads such as the reader choose starts, since a
    // joinable std::thread destroyed unjoined terminates the program.
    ~Threads()
    {
        for (std::thread& thread : threads)
            if (thread.joinable())
                thread.join();
    }
};

Threads& threads()
{
    static Threads all;
    return all;
}

// The lists as read, once the choice is made.
std::shared_future<std::shared_ptr<const Lists>>& readingLists()
{
    static std::shared_future<std::shared_ptr<const Lists>> future;
    return future;
}

// How often the window's thread looks whether the lists are read.
constexpr std::chrono::milliseconds kLookEvery {5};

}  // namespace

void choose(const Choice& choice)
{
    chosen() = choice;
    auto promise = std::make_shared<std::promise<std::shared_ptr<const Lists>>>();
    readingLists() = promise->get_future().share();
    if (!choice.on) {
        promise->set_value(std::make_shared<const Lists>());
        return;
    }
    startThread([promise, choice] {
        auto read = std::make_shared<Lists>();
        read->lists = filters::findLists(filters::defaultPlaces(choice.programFolder, choice.storeFolder)).lists;
        read->id = filters::identifier(read->lists);
        promise->set_value(std::move(read));
    });
}

const Choice& choice() { return chosen(); }

void startThread(std::function<void()> work)
{
    threads().threads.emplace_back(std::move(work));
}

std::shared_ptr<const Lists> readLists()
{
    // Before any choose the future is invalid, so empty lists are returned instead of calling get
    // on it.
    if (!readingLists().valid())
        return std::make_shared<const Lists>();
    return readingLists().get();
}

void runOffThread(QObject* context, std::function<std::function<void()>()> work)
{
    QPointer<QObject> guard = context;
    QThread* thread = QThread::create([work = std::move(work), guard] {
        std::function<void()> then = work();
        // Posted to qApp rather than to context, so it still runs on the application's thread; the
        // guard then skips the continuation if context was destroyed meanwhile.
        QMetaObject::invokeMethod(qApp, [then = std::move(then), guard] {
            if (guard)
                then();
        }, Qt::QueuedConnection);
    });
    // The QThread deletes itself once finished, and its QPointer in running() then reads null, so
    // quit skips it.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    running().push_back(thread);
    thread->start(QThread::LowPriority);
}

void whenRead(QObject* context, std::function<void(std::shared_ptr<const Lists>)> ready)
{
    const auto future = readingLists();
    // When blocking is off or the lists are already read, ready runs synchronously, before
    // whenRead returns.
    if (!future.valid() || future.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        ready(readLists());
        return;
    }
    QPointer<QObject> guard = context;
    auto* look = new QTimer(qApp);
    // Polls every 5 ms without blocking the event loop. On the first tick that finds the future
    // ready, the timer deletes itself whether or not context survives.
    QObject::connect(look, &QTimer::timeout, qApp, [look, guard, future, ready = std::move(ready)] {
        if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        look->deleteLater();
        if (guard)
            ready(future.get());
    });
    look->start(kLookEvery);
}

}  // namespace browsing::blocking
