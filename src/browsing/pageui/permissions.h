#pragma once
// What a page asks to use is asked of the user once per site and request during a run;
// anything but a yes is a no.

#include <QString>

#include <functional>

class QWidget;

namespace browsing::pageui {

// Answers `answer` at once when `key` was answered before in this run; otherwise asks
// `text` once the engine's call has returned, remembers the answer and passes it on.
void askPermissionOnce(const QString& key, const QString& text, QWidget* parent, std::function<void(bool)> answer);

}  // namespace browsing::pageui
