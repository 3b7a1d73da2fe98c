/*
 * Turns a failed load into an HTML page. explain() maps each LoadFailure to a sentence saying what
 * went wrong and one saying what to try, both naming the host or file. errorPage() picks that name
 * from the address and fills one HTML template with the window's colours and the texts. Every
 * value is HTML-escaped before it is inserted.
 */
#include "browsing/page/errorpage.h"

#include <QUrl>

namespace browsing::page {

Explanation explain(LoadFailure why, const QString& host)
{
    switch (why) {
    // Any reason not listed here, LoadFailure::Other included, leaves the switch and gets the
    // general message after it.
    case LoadFailure::HostNotFound:
        return {QStringLiteral("找不到服务器“%1”。").arg(host),
                QStringLiteral("请检查网址是否拼写正确，以及电脑是否已连接到网络。")};
    case LoadFailure::ConnectionRefused:
        return {QStringLiteral("服务器“%1”拒绝了连接。").arg(host),
                QStringLiteral("网站可能暂时关闭了，或者网址中的端口不对。请稍后再试。")};
    case LoadFailure::TimedOut:
        return {QStringLiteral("服务器“%1”太久没有响应。").arg(host),
                QStringLiteral("网站可能太忙，或者网络太慢。请稍后再试。")};
    case LoadFailure::NetworkDown:
        return {QStringLiteral("电脑没有连接到网络。"), QStringLiteral("请检查网线、无线网络或代理服务器的设置。")};
    case LoadFailure::CertificateRefused:
        return {QStringLiteral("“%1”的安全证书没有被接受，网页没有打开。").arg(host),
                QStringLiteral("这个网站的身份无法确认。如果你信任它，请联系网站的管理员。")};
    case LoadFailure::FileNotFound:
        return {QStringLiteral("找不到文件“%1”。").arg(host), QStringLiteral("请检查文件是否已被移动、改名或删除。")};
    case LoadFailure::Other: break;
    }
    return {QStringLiteral("无法连接到“%1”。").arg(host), QStringLiteral("请检查网址和网络连接，然后再试一次。")};
}

QString errorPage(const QString& address, LoadFailure why, const Look& look)
{
    const QUrl url(address);
    const QString host = url.isLocalFile() ? url.toLocalFile() : url.host().isEmpty() ? address : url.host();
    const Explanation explanation = explain(why, host);
    // The colours are escaped as well as the page texts, so no value can close the style or the
    // markup around it.
    const auto text = [](const QString& plain) { return plain.toHtmlEscaped(); };
    // The eight values are filled in by one multi-argument arg() call, which replaces every %n in
    // a single pass. A "%1" inside an address therefore stays literal text and is not substituted
    // again.
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>无法打开“%8”</title><style>"
               "body{margin:0;background:%1;color:%2;font:15px sans-serif}"
               "h1{margin:0;padding:10px 24px;background:%3;color:%4;font-size:18px;font-weight:normal}"
               "div{padding:8px 24px}p{margin:12px 0;line-height:1.6}"
               ".address{font-family:monospace;word-break:break-all}"
               "</style></head><body><h1>无法打开这个网页</h1><div>"
               "<p class=\"address\">%5</p><p>%6</p><p>%7</p>"
               "<p>问题解决后，请点“刷新”（F5）再试一次。</p>"
               "</div></body></html>")
        .arg(text(look.background), text(look.text), text(look.accent), text(look.onAccent), text(address),
             text(explanation.what), text(explanation.tryThis), text(host));
}

}  // namespace browsing::page
