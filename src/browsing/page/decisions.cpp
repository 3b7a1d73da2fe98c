/*
 * Pure functions over small values: stepping through find matches, filtering progress reports, and
 * diffing the engine's back and forward availability. None keeps state between calls.
 */
#include "browsing/page/decisions.h"

namespace browsing::page {

int steppedMatch(int active, int total, bool backward)
{
    if (total <= 0)
        return 0;
    if (active < 1 || active > total)
        return backward ? total : 1;
    // With total 3, forward from 3 gives 3 % 3 + 1 = 1, and back from 1 gives (1 + 3 - 2) % 3 + 1
    // = 3.
    return backward ? (active + total - 2) % total + 1 : active % total + 1;
}

bool showsProgress(int percent, int lastShown, bool stopped)
{
    return percent != lastShown && !(stopped && percent >= 100);
}

std::vector<std::pair<Command, bool>> historyChanges(HistoryState before, HistoryState now)
{
    std::vector<std::pair<Command, bool>> changes;
    if (now.back != before.back)
        changes.emplace_back(Back, now.back);
    if (now.forward != before.forward)
        changes.emplace_back(Forward, now.forward);
    return changes;
}

}  // namespace browsing::page
