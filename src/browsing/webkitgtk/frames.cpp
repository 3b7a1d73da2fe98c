/*
 * Holds the script that reports subframe loads, and turns each message it posts back into a
 * Report; a message with a missing or unknown kind, or an empty address, yields none.
 */
#include "browsing/webkitgtk/frames.h"

namespace browsing::webkitgtk::frames {

const char* script()
{
    // The main frame's loads come from the engine itself.
    return R"js((function () {
    if (window === window.top)
        return;
    const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.sorvaneFrame;
    if (!handler)
        return;
    const report = (kind) => handler.postMessage(kind + ' ' + window.location.href);
    report('committed');
    if (document.readyState === 'complete')
        report('complete');
    else
        window.addEventListener('load', () => report('complete'), { once: true });
})();)js";
}

std::optional<Report> parse(const QString& message)
{
    // Only the first space splits kind from address, so the address may hold spaces: "complete a
    // b" gives kind "complete" and address "a b"; a message that starts with a space or has none
    // is dropped.
    const qsizetype space = message.indexOf(u' ');
    if (space <= 0)
        return std::nullopt;
    const QStringView kind = QStringView(message).left(space);
    const QString address = message.mid(space + 1);
    if (address.isEmpty())
        return std::nullopt;
    if (kind == u"committed")
        return Report{Report::Committed, address};
    if (kind == u"complete")
        return Report{Report::Complete, address};
    return std::nullopt;
}

}  // namespace browsing::webkitgtk::frames
