// SPDX-License-Identifier: MIT
#include "demo/DownloadPages.h"

#include "demo/DemoServer.h"
#include "demo/SitePage.h"

#include <QStringEncoder>

namespace {

// The value of `key` in a raw query, percent-decoded to bytes and nothing else: names in any
// charset arrive as the test sent them.
QByteArray rawQueryValue(const QString& query, const QByteArray& key) {
    for (const QByteArray& item : query.toLatin1().split('&')) {
        const qsizetype equals = item.indexOf('=');
        if (equals > 0 && item.left(equals) == key)
            return QByteArray::fromPercentEncoding(item.mid(equals + 1).replace('+', ' '));
    }
    return {};
}

} // namespace

QByteArray namedDownloadContent() {
    return QByteArrayLiteral("澜屿题库 download\n");
}

SiteResponse namedDownload(const RecordedRequest& request) {
    const QByteArray name = rawQueryValue(request.query, "name");
    const QByteArray star = rawQueryValue(request.query, "star");
    // A header cannot carry a line break; everything else goes as it is.
    QByteArray disposition =
        "attachment; filename=\"" + QByteArray(name).replace('\r', ' ').replace('\n', ' ') + '"';
    if (!star.isEmpty())
        disposition += "; filename*=UTF-8''" + star.toPercentEncoding();
    return {200,
            "application/octet-stream",
            {{"Content-Disposition", disposition}},
            namedDownloadContent()};
}

SiteResponse downloadOffersPage(const RecordedRequest& request) {
    QString charset = QString::fromLatin1(rawQueryValue(request.query, "charset"));
    if (charset.isEmpty())
        charset = QStringLiteral("UTF-8");
    QStringEncoder encoder(charset.toLatin1().constData());
    if (!encoder.isValid())
        return SiteResponse::text(QStringLiteral("unknown charset ") + charset, 400);
    const QString file =
        QStringLiteral("/quillnet/dl/file?name=") +
        QString::fromLatin1(rawQueryValue(request.query, "name").toPercentEncoding());
    const QString page =
        QStringLiteral(
            "<!DOCTYPE html><html><head><title>试卷下载</title></head><body>"
            "<h1>试卷下载</h1>"
            "<p><a id=\"link\" href=\"%1\">下载试卷</a></p>"
            "<p><button id=\"popup\" onclick=\"window.open('%1')\">在新窗口下载</button></p>"
            "<p><a id=\"script-link\" target=\"_blank\" "
            "href=\"javascript:navigator.sendBeacon('/quillnet/beacon?script-link=ran')\">"
            "统计</a></p></body></html>")
            .arg(file.toHtmlEscaped());
    return {200, "text/html; charset=" + charset.toLatin1(), {}, encoder(page)};
}
