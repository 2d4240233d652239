// SPDX-License-Identifier: MIT
#include "demo/LinkPages.h"

#include "demo/DemoServer.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrlQuery>

namespace {

// A document named `name` with a link to each of `targets`.
QString linkDocument(const QString& name, const QStringList& targets, const QString& more) {
    QString links;
    for (const QString& target : targets) {
        const QString id = QStringLiteral("to-") + QString(target).remove(QLatin1Char('_'));
        links += QStringLiteral(" <a id=\"%1\" target=\"%2\" href=\"javascript:ran('%1')\">"
                                "%2</a>")
                     .arg(id, target);
    }
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                          "<title>链接目标 %1</title><script>"
                          "var documentName = '%1';"
                          "function ran(what) {"
                          "  navigator.sendBeacon('/quillnet/beacon?link=' + what + '&in=' +"
                          "                       documentName);"
                          "}</script></head><body><p>%1:%2</p>%3</body></html>")
        .arg(name, links, more);
}

} // namespace

SiteResponse linkTargetsPage(const RecordedRequest&) {
    return SiteResponse::html(linkDocument(
        QStringLiteral("main"), {"f", "g", "report", "_blank", "_self", "_top", "nosuch"},
        QStringLiteral("<p><button id=\"open-report\" onclick=\"window.open("
                       "'/quillnet/link-frame.html?name=report', 'report')\">报告窗口</button></p>"
                       "<iframe name=\"f\" src=\"/quillnet/link-frame.html?name=f\" width=\"360\" "
                       "height=\"120\"></iframe>"
                       "<iframe name=\"g\" src=\"/quillnet/link-frame.html?name=g\" width=\"360\" "
                       "height=\"120\"></iframe>")));
}

SiteResponse linkFramePage(const RecordedRequest& request) {
    const QString name = QUrlQuery(request.query).queryItemValue(QStringLiteral("name"));
    if (!QRegularExpression(QStringLiteral("^[a-z]+$")).match(name).hasMatch())
        return SiteResponse::text(QStringLiteral("name: letters only"), 400);
    return SiteResponse::html(
        linkDocument(name, {"f", "g", "report", "_parent", "_top", "_blank", "nosuch"}, QString()));
}
