/*
 * Builds the channel through which an injected script reports sub-frame loads: a random prefix for
 * the run, the script that passes the prefix, a kind digit, a space and the frame's address to a
 * send function, and the parser that turns such a message back into a Report. reportingScript and
 * parse must be given the same prefix.
 */
#include "browsing/frames.h"

#include <QRandomGenerator>
#include <QUrl>

namespace browsing::frames {

QString newPrefix()
{
    QString prefix = QStringLiteral("sorvane-frame-");
    // Four base-36 renderings of random 32-bit numbers, so the prefix holds only letters and
    // digits before its closing colon.
    for (int i = 0; i < 4; ++i)
        prefix += QString::number(QRandomGenerator::system()->generate(), 36);
    return prefix + u':';
}

QString reportingScript(const QString& prefix, const QString& send)
{
    // Kept to ES5 and to the script's own world: nothing here is visible to the page.
    return QStringLiteral(
               "(function () {"
               "  if (window === window.top) return;"
               "  var report = function (kind) { %2('%1' + kind + ' ' + location.href); };"
               "  report('1');"
               "  if (document.readyState === 'complete') { report('5'); return; }"
               "  window.addEventListener('load', function () { report('5'); });"
               "})();")
        .arg(prefix, send);
}

std::optional<Report> parse(const QString& message, const QString& prefix)
{
    if (prefix.isEmpty() || !message.startsWith(prefix))
        return std::nullopt;
    const QStringView rest = QStringView(message).sliced(prefix.size());
    if (rest.size() < 2 || rest.at(1) != u' ')
        return std::nullopt;
    Report report;
    if (rest.at(0) == u'1')
        report.kind = Report::Committed;
    else if (rest.at(0) == u'5')
        report.kind = Report::Complete;
    else
        return std::nullopt;
    report.address = QUrl(rest.sliced(2).toString()).toString();
    return report;
}

}  // namespace browsing::frames
