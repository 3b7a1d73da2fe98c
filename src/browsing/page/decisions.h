#pragma once
// The page core's plain decisions, as values: which match a step in the find bar makes
// active, which progress reports the window sees, and what a change of the engine's history
// enables or disables.

#include "browsing/webview.h"

#include <utility>
#include <vector>

namespace browsing::page {

// The match (1-based) that a step forward or back from `active` makes active, wrapping at
// either end; 0 when there is none.
int steppedMatch(int active, int total, bool backward);

// Whether a progress report of `percent` is shown: not a repeat of the last one shown, and
// not the 100 a stopped load reports as it winds up (it never got there).
bool showsProgress(int percent, int lastShown, bool stopped);

// Whether the engine can go back and forward.
struct HistoryState {
    bool back = false;
    bool forward = false;
};
// The commands whose state changed from `before` to `now`, back first, with their new state.
std::vector<std::pair<Command, bool>> historyChanges(HistoryState before, HistoryState now);

}  // namespace browsing::page
