/*
 * Answers a yes/no question at most once per key at a time. A kept answer goes straight to the
 * caller. Otherwise answers queue per key: the first request schedules the question on a later
 * event-loop turn, and askNow delivers the result to every answer queued by then.
 */
#include "browsing/askonce.h"

#include <QTimer>

#include <utility>

namespace browsing {

void AskOnce::ask(const QString& key, std::function<bool()> question, std::function<void(bool)> answer)
{
    if (const auto kept = m_kept.constFind(key); kept != m_kept.constEnd()) {
        answer(kept.value());
        return;
    }
    std::vector<std::function<void(bool)>>& waiting = m_waiting[key];
    waiting.push_back(std::move(answer));
    if (waiting.size() > 1)
        return;
    // The engine's call returns first; its request waits meanwhile.
    QTimer::singleShot(0, [this, key, question = std::move(question)] { askNow(key, question); });
}

void AskOnce::askNow(const QString& key, const std::function<bool()>& question)
{
    const bool yes = question();
    if (m_keep == Keep::Every || (yes && m_keep == Keep::YesOnly))
        m_kept.insert(key, yes);
    // Taken only after question() returns, so an answer queued for the key while it ran gets this
    // result too, and the key then has no open question.
    const std::vector<std::function<void(bool)>> waiting = m_waiting.take(key);
    for (const auto& answer : waiting)
        answer(yes);
}

}  // namespace browsing
