// SPDX-License-Identifier: MIT
#include "demo/ContactPages.h"

#include "demo/DemoServer.h"

#include <QUrlQuery>

QString contactQqLink() {
    return QStringLiteral("tencent://message/?uin=800012345&Site=tiku&Menu=yes");
}

SiteResponse contactPage(const RecordedRequest& request) {
    const QUrlQuery query(request.query);
    const int times = std::clamp(query.queryItemValue(QStringLiteral("n")).toInt(), 0, 1000);
    const QString page =
        QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>联系我们</title></head>"
            "<body><h1>联系我们</h1>"
            "<p><a id=\"qq\" href=\"%1\">QQ 在线客服</a></p>"
            "<p><a id=\"mail\" "
            "href=\"mailto:service@tiku.example.edu.cn?subject=%E8%AF%95%E5%8D%B7\">"
            "写信给我们</a></p>"
            "<p><a id=\"tel\" href=\"tel:+86-10-12345678\">电话：010-12345678</a></p>"
            "<p><button id=\"repeat\">再试一次</button></p>"
            "<script>"
            "function attempt(i) {"
            "  location.href = document.getElementById('qq').href;"
            "  navigator.sendBeacon('/quillnet/beacon?outside=' + i);"
            "}"
            "document.getElementById('repeat').onclick = function () {"
            "  var i = 0;"
            "  (function next() { attempt(++i); if (i < %2) setTimeout(next, 100); })();"
            "};"
            "%3"
            "</script></body></html>")
            .arg(contactQqLink().toHtmlEscaped())
            .arg(times > 0 ? times : 20)
            .arg(query.queryItemValue(QStringLiteral("auto")) == QLatin1String("1")
                     ? QStringLiteral("attempt('auto');")
                     : QString());
    return SiteResponse::html(page);
}
