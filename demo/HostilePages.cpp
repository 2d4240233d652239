// SPDX-License-Identifier: MIT
#include "demo/HostilePages.h"

#include "demo/DemoServer.h"
#include "demo/SitePage.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace {

struct Runaway {
    const char* kind;
    const char* heading;
    const char* description;
};

const Runaway runaways[] = {
    {"alert", "连续提示框", "本页接连弹出提示框（alert），一个关闭，下一个就来。"},
    {"confirm", "连续确认框", "本页接连弹出确认框（confirm），一个关闭，下一个就来。"},
    {"prompt", "连续输入框", "本页接连弹出输入框（prompt），一个关闭，下一个就来。"},
    {"print", "连续打印", "本页接连调用打印（window.print），不等打印对话框关闭。"},
};

} // namespace

SiteResponse runawayPage(const RecordedRequest& request) {
    const QUrlQuery query(request.query);
    const QString kind = query.queryItemValue(QStringLiteral("kind"));
    const Runaway* chosen = &runaways[0];
    for (const Runaway& runaway : runaways) {
        if (kind == QLatin1String(runaway.kind))
            chosen = &runaway;
    }
    // 0: without end.
    const int asked = query.queryItemValue(QStringLiteral("n")).toInt();
    const int count = asked >= 1 && asked <= 1000 ? asked : 0;
    const QString content =
        fillPage(QStringLiteral("runaway.html"),
                 {{QStringLiteral("heading"), QString::fromUtf8(chosen->heading)},
                  {QStringLiteral("description"), QString::fromUtf8(chosen->description)},
                  {QStringLiteral("kind"), QLatin1String(chosen->kind)},
                  {QStringLiteral("count"), QString::number(count)}});
    return sitePage(request, QString::fromUtf8(chosen->heading), content);
}

SiteResponse printTrapPage(const RecordedRequest& request) {
    const QUrlQuery query(request.query);
    const QString size = query.queryItemValue(QStringLiteral("size"), QUrl::FullyDecoded);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9. ]{1,60}$"));
    const QString rule =
        plain.match(size).hasMatch() ? QStringLiteral("@page { size: %1; }").arg(size) : QString();
    const QString again = query.queryItemValue(QStringLiteral("again"));
    const bool knownAgain =
        again == QLatin1String("afterprint") || again == QLatin1String("beforeprint");
    return SiteResponse::html(
        fillPage(QStringLiteral("print-trap.html"),
                 {{QStringLiteral("heading"), QStringLiteral("打印陷阱")},
                  {QStringLiteral("page_rule"), rule},
                  {QStringLiteral("again"), knownAgain ? again : QString()}}));
}
