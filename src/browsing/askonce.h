#pragma once
// A question the user is asked once per key (a site and what it wants, a host and its
// certificate): while it is open, further requests with that key wait for its answer, and
// an answer that is kept goes at once to later requests with that key.

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace browsing {

class AskOnce {
public:
    // Which answers later requests get without asking again: every answer, only a yes (a no
    // is asked again next time), or none (the caller's engine remembers the answer itself,
    // and a request that still comes means asking again).
    enum class Keep { Every, YesOnly, Nothing };
    explicit AskOnce(Keep keep) : m_keep(keep) {}

    // `answer` gets the kept answer for `key` at once; otherwise it waits for the answer to
    // `question`, which runs once the caller's call has returned, and only when no
    // question for `key` is open already.
    void ask(const QString& key, std::function<bool()> question, std::function<void(bool)> answer);

private:
    void askNow(const QString& key, const std::function<bool()>& question);

    Keep m_keep;
    QHash<QString, bool> m_kept;
    QHash<QString, std::vector<std::function<void(bool)>>> m_waiting;
};

}  // namespace browsing
