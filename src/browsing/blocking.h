#pragma once
// Ads and trackers blocked from the filter lists: the user's switch, and the lists read away
// from the window's thread, once per run. Each engine applies them in its own way (WebKit's
// content blocker, or a request filter and a style sheet).

#include "browsing/filters/lists.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace browsing::blocking {

// The user's choice (the settings file's switch, on unless turned off) and where the
// program's own lists lie; the start sets it as early as it can, before either toolkit
// starts, and the lists are read from then on, on a thread of their own, while the toolkits
// and the window start.
struct Choice {
    bool on = true;
    QString programFolder;
    QString storeFolder;  // the user's mirror of a program folder they may not write to
};
void choose(const Choice& choice);
const Choice& choice();

// The lists and their identifier.
struct Lists {
    std::vector<filters::List> lists;
    QString id;
};
// The lists, waiting for them to be read; call from a thread of one's own, never from the
// window's. Empty lists when blocking is off.
std::shared_ptr<const Lists> readLists();
// `ready` gets the lists on the window's thread once they are read (at once when they are),
// unless `context` has gone by then.
void whenRead(QObject* context, std::function<void(std::shared_ptr<const Lists>)> ready);

// Runs `work` on a thread of its own from now on, before the application object exists if
// need be; the program waits for it as it ends. `work` must touch no object of the window's.
void startThread(std::function<void()> work);

// Runs `work` on a thread of its own and `then` with its result on the window's thread,
// unless `context` has gone; the program waits for the thread when it ends.
template <class Result>
void offThread(QObject* context, std::function<Result()> work, std::function<void(Result)> then);

// The thread behind offThread, without a result.
void runOffThread(QObject* context, std::function<std::function<void()>()> work);

template <class Result>
void offThread(QObject* context, std::function<Result()> work, std::function<void(Result)> then)
{
    runOffThread(context, [work = std::move(work), then = std::move(then)]() -> std::function<void()> {
        auto result = std::make_shared<Result>(work());
        return [then, result] { then(std::move(*result)); };
    });
}

}  // namespace browsing::blocking
