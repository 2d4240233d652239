// SPDX-License-Identifier: MIT
#include "demo/PrintablePaper.h"

#include "demo/DemoServer.h"
#include "demo/FormFields.h"
#include "demo/SitePage.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace {

struct Paper {
    const char* name;
    const char* pageRule; // inside the paper's own style sheet
    const char* head;     // further style sheets in its head; {sheets} is the sheet server
};

// The papers schools set exams on, as pages' style sheets ask for them, in the ways real pages
// give their @page rules.
const Paper papers[] = {
    {"a3-landscape", "@page { size: A3 landscape; margin: 15mm; }", ""},
    {"b4", "@page { size: B4; margin: 12mm; }", ""},
    {"8k", "@page { size: 270mm 390mm; margin: 15mm; }", ""},
    {"first-page", "@page { margin: 12mm; } @page :first { margin-top: 60mm; }", ""},
    {"screen-only", "",
     "<style media=\"screen\">@page { size: A5 landscape; margin: 30mm; }</style>"},
    {"screen-link", "",
     "<link rel=\"stylesheet\" media=\"screen\" href=\"/quillnet/paper-sheet.css?rule=a5\">"},
    {"important", "@page { margin: 25mm !important; } @page { margin: 12mm; }", ""},
    {"supports", "@supports (display: grid) { @page { size: A5; margin: 12mm; } }", ""},
    {"not-supported", "@supports (display: no-such-display) { @page { size: A5; margin: 30mm; } }",
     ""},
    {"media-print", "@media print { @page { size: B5; margin: 12mm; } }", ""},
    {"media-screen", "@media screen { @page { size: A5; margin: 30mm; } }", ""},
    {"named-wide", "@page wide { size: A4 landscape; } #sheet-2 { page: wide; }", ""},
    {"named-margins",
     "@page { margin: 12mm; } @page wide { size: A4 landscape; margin: 20mm; } "
     "#sheet-2 { page: wide; }",
     ""},
    {"linked", "", "<link rel=\"stylesheet\" href=\"/quillnet/paper-sheet.css?rule=a5\">"},
    {"imported", "@import url(/quillnet/paper-sheet.css?rule=a5);", ""},
    {"script-added", "",
     "<script>const added = new CSSStyleSheet(); added.replaceSync('@page { size: A5; margin: "
     "12mm; }'); document.adoptedStyleSheets = [added];</script>"},
    {"cdn", "", "<link rel=\"stylesheet\" href=\"{sheets}/quillnet/paper-sheet.css?rule=a5\">"},
    {"cdn-cors", "",
     "<link rel=\"stylesheet\" href=\"{sheets}/quillnet/paper-sheet.css?rule=a5&amp;cors=1\">"},
    {"cdn-crossorigin", "",
     "<link rel=\"stylesheet\" crossorigin href=\"{sheets}/quillnet/paper-sheet.css?rule=a5&amp;"
     "cors=1\">"},
    {"cdn-attachment", "",
     "<link rel=\"stylesheet\" href=\"{sheets}/quillnet/paper-sheet.css?rule=a5&amp;"
     "attachment=1\">"},
    {"cdn-session", "",
     "<link rel=\"stylesheet\" href=\"{sheets}/quillnet/paper-sheet.css?rule=session\">"},
    {"cdn-imported", "",
     "<link rel=\"stylesheet\" href=\"{sheets}/quillnet/paper-sheet.css?rule=import\">"},
};

const Paper* paperNamed(const QString& name) {
    for (const Paper& p : papers)
        if (name == QLatin1String(p.name))
            return &p;
    return nullptr;
}

// Where a paper's sheets of another origin come from: "http://127.0.0.1:PORT" as the request
// names it (?sheets=127.0.0.1:PORT), or the site itself.
QString sheetServer(const QUrlQuery& query) {
    static const QRegularExpression hostAndPort(
        QStringLiteral("^(127\\.0\\.0\\.1|localhost|\\[::1\\]):\\d{1,5}$"));
    const QString host = query.queryItemValue(QStringLiteral("sheets"));
    return hostAndPort.match(host).hasMatch() ? QStringLiteral("http://") + host : QString();
}

// The style sheets the papers link to, as a CDN serves them.
const char* sheetRule(const QString& name, bool inSession) {
    if (name == QLatin1String("a5"))
        return "@page { size: A5; margin: 12mm; }";
    // A sheet for the signed-in: its margins only with the site's session cookie.
    if (name == QLatin1String("session"))
        return inSession ? "@page { size: A5; margin: 12mm; }" : "@page { size: A5; }";
    if (name == QLatin1String("import"))
        return "@import url(paper-sheet.css?rule=a5);";
    return nullptr;
}

const char* const sections[] = {"选择题", "填空题", "计算题", "解答题", "应用题"};

QString sheetHtml(int page, int pageCount) {
    const QString section = QString::fromUtf8(sections[(page - 1) % std::size(sections)]);
    QString scoreCells;
    for (int i = 1; i <= 6; ++i)
        scoreCells += QStringLiteral("<td>%1</td>").arg(i * 5 + page);
    return QStringLiteral(R"(<section class="sheet" id="sheet-%1">
  <div class="sheet-head"><span>2024—2025 学年第一学期期末考试 · 七年级数学</span><span class="page-mark">第 %1 页 / 共 %2 页 · Page %1 of %2</span></div>
  <h2>第 %1 部分　%3 (Part %1)</h2>
  <p>阅读下列材料，回答问题。某校七年级共有 %4 名学生参加数学竞赛，成绩统计如下表所示。请根据表中数据，计算平均分，并说明理由。</p>
  <p lang="en">Read the passage and answer the questions. A class of %4 students took a mathematics contest; their scores are shown in the table below. Work out the mean score and explain your reasoning.</p>
  <table class="score-table"><thead><tr><th>题号 No.</th><th>一</th><th>二</th><th>三</th><th>四</th><th>五</th><th>总分 Total</th></tr></thead>
  <tbody><tr><th>得分 Score</th>%5</tr><tr><th>阅卷人</th><td></td><td></td><td></td><td></td><td></td><td></td></tr></tbody></table>
  <figure><svg width="240" height="130" viewBox="0 0 240 130" role="img" aria-label="三角形 ABC">
    <polygon points="20,115 220,115 80,15" fill="#e8f1fb" stroke="#1f4e79" stroke-width="2"/>
    <line x1="80" y1="15" x2="80" y2="115" stroke="#c0392b" stroke-dasharray="4 3"/>
    <text x="8" y="126" font-size="14">B</text><text x="222" y="126" font-size="14">C</text><text x="76" y="12" font-size="14">A</text><text x="84" y="126" font-size="14">D</text>
  </svg><figcaption>图 %1：在 △ABC 中，AD ⊥ BC，垂足为 D。</figcaption></figure>
  <p class="formula">已知 x<sup>2</sup> + y<sup>2</sup> = r<sup>2</sup>，S<sub>△ABC</sub> = ½ · BC · AD，求 √(a<sup>2</sup> + b<sup>2</sup>) 的值（π ≈ 3.14，∑<sub>i=1</sub><sup>n</sup> i = n(n+1)/2）。</p>
  <div class="answer-card" id="answer-card-%1"><div class="card-title">答题卡 Answer card · 第 %1 页</div><div class="card-lines"></div></div>
</section>
)")
        .arg(page)
        .arg(pageCount)
        .arg(section)
        .arg(40 + page)
        .arg(scoreCells);
}

} // namespace

SiteResponse printablePaperPage(const RecordedRequest& request) {
    const QUrlQuery query(request.query);
    bool ok = false;
    int pageCount = query.queryItemValue(QStringLiteral("pages")).toInt(&ok);
    if (!ok)
        pageCount = 4;
    pageCount = qBound(1, pageCount, 600);
    QString sheets;
    for (int page = 1; page <= pageCount; ++page)
        sheets += sheetHtml(page, pageCount);
    const Paper* paper = paperNamed(query.queryItemValue(QStringLiteral("paper")));
    const QString head = paper ? QString::fromUtf8(paper->head) : QString();
    return SiteResponse::html(fillPage(
        QStringLiteral("exam-paper.html"),
        {{QStringLiteral("page_rule"), paper ? QString::fromUtf8(paper->pageRule) : QString()},
         {QStringLiteral("paper_sheets"),
          QString(head).replace(QLatin1String("{sheets}"), sheetServer(query))},
         {QStringLiteral("pages"), QString::number(pageCount)},
         {QStringLiteral("sheets"), sheets}}));
}

SiteResponse paperSheet(const RecordedRequest& request) {
    const QUrlQuery query(request.query);
    const bool inSession = !cookieValue(request.header("Cookie"), "paper-session").isEmpty();
    const char* rule = sheetRule(query.queryItemValue(QStringLiteral("rule")), inSession);
    if (!rule)
        return notFoundPage(request);
    SiteResponse response{200, "text/css; charset=utf-8", {}, QByteArray(rule) + '\n'};
    // As some CDNs serve files: to be saved when opened on their own, still a sheet to a page.
    if (query.queryItemValue(QStringLiteral("attachment")) == QLatin1String("1"))
        response.headers.append(
            {QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"paper.css\"")});
    if (query.queryItemValue(QStringLiteral("cors")) == QLatin1String("1"))
        response.headers.append({QByteArray("Access-Control-Allow-Origin"), QByteArray("*")});
    return response;
}
