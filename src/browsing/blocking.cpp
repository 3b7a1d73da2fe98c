#include "browsing/blocking.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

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

struct ReadState {
    std::shared_ptr<const Lists> lists;
    bool started = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void(std::shared_ptr<const Lists>)>>> waiting;
};

ReadState& readState()
{
    static ReadState state;
    return state;
}

}  // namespace

void choose(const Choice& choice) { chosen() = choice; }
const Choice& choice() { return chosen(); }

void runOffThread(QObject* context, std::function<std::function<void()>()> work)
{
    QPointer<QObject> guard = context;
    QThread* thread = QThread::create([work = std::move(work), guard] {
        std::function<void()> then = work();
        QMetaObject::invokeMethod(qApp, [then = std::move(then), guard] {
            if (guard)
                then();
        }, Qt::QueuedConnection);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    running().push_back(thread);
    thread->start(QThread::LowPriority);
}

void whenRead(QObject* context, std::function<void(std::shared_ptr<const Lists>)> ready)
{
    ReadState& state = readState();
    if (state.lists) {
        ready(state.lists);
        return;
    }
    state.waiting.emplace_back(context, std::move(ready));
    if (std::exchange(state.started, true))
        return;
    const Choice places = choice();
    offThread<std::shared_ptr<const Lists>>(
        qApp,
        [places] {
            auto read = std::make_shared<Lists>();
            read->lists = filters::findLists(filters::defaultPlaces(places.programFolder, places.storeFolder)).lists;
            read->id = filters::identifier(read->lists);
            return std::shared_ptr<const Lists>(std::move(read));
        },
        [](std::shared_ptr<const Lists> lists) {
            ReadState& state = readState();
            state.lists = lists;
            for (auto& [context, ready] : std::exchange(state.waiting, {}))
                if (context)
                    ready(lists);
        });
}

}  // namespace browsing::blocking
