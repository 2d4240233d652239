// SPDX-License-Identifier: MIT
#include "demo/CatalogPages.h"

#include <QUrlQuery>

#include "demo/DemoServer.h"
#include "demo/FormFields.h"
#include "demo/PaperCatalog.h"
#include "demo/SitePage.h"

namespace {

const PaperCatalog& catalog() {
    return PaperCatalog::instance();
}

QString queryField(const RecordedRequest& request, const QString& name) {
    return formField(parseFormFields(request.query.toUtf8()), name);
}

// The integer query field `name`, or `fallback` when it is absent; -1 when it is not a number.
int queryNumber(const RecordedRequest& request, const QString& name, int fallback) {
    const QString value = queryField(request, name);
    if (value.isNull())
        return fallback;
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : -1;
}

QString multiline(const QString& text) {
    return escaped(text).replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

enum class QuestionParts {
    Plain,            // stem and options
    Preview,          // and a button opening the preview pop-up
    PreviewAndSource, // and a link to the question's paper
};

QString questionHtml(const CatalogQuestion& question, int number, QuestionParts parts) {
    QString html = QStringLiteral("<div class=\"question\" id=\"question-%1\">\n").arg(question.id);
    html +=
        QStringLiteral("<div><span class=\"tag\">%1</span> <span class=\"muted\">%2 分 · %3</span>"
                       "</div>\n")
            .arg(escaped(question.type))
            .arg(question.score)
            .arg(escaped(question.difficulty));
    html +=
        QStringLiteral("<p class=\"stem\">%1. %2</p>\n").arg(number).arg(multiline(question.stem));
    // The site's own markup, from its catalogue.
    if (!question.formula.isEmpty())
        html += QStringLiteral("<div class=\"formula\" id=\"formula-%1\">%2</div>\n")
                    .arg(question.id)
                    .arg(question.formula);
    if (!question.options.isEmpty()) {
        html += QLatin1String("<ol class=\"options\">");
        for (const QString& option : question.options)
            html += QStringLiteral("<li>%1</li>").arg(escaped(option));
        html += QLatin1String("</ol>\n");
    }
    if (parts != QuestionParts::Plain) {
        html += QStringLiteral("<div class=\"actions\"><button type=\"button\" class=\"plain\" "
                               "id=\"preview-%1\" data-popup=\"/quillnet/popup.html?q=%1\">预览"
                               "</button>")
                    .arg(question.id);
        if (parts == QuestionParts::PreviewAndSource)
            html +=
                QStringLiteral(" <a id=\"source-%1\" href=\"/quillnet/paper.html?id=%2\">所属试卷"
                               "</a>")
                    .arg(question.id)
                    .arg(question.paperId);
        html += QLatin1String("</div>\n");
    }
    return html + QLatin1String("</div>\n");
}

QString questionsHtml(const QList<const CatalogQuestion*>& questions, QuestionParts parts) {
    if (questions.isEmpty())
        return QStringLiteral(
            "<p class=\"muted\" id=\"no-questions\">没有找到符合条件的试题。</p>");
    QString html;
    int number = 0;
    for (const CatalogQuestion* question : questions)
        html += questionHtml(*question, ++number, parts);
    return html;
}

QList<const CatalogQuestion*> questionsOf(const CatalogPaper& paper) {
    QList<const CatalogQuestion*> questions;
    for (const CatalogQuestion& question : paper.questions)
        questions.append(&question);
    return questions;
}

PageValues paperValues(const CatalogPaper& paper) {
    return {
        {QStringLiteral("id"), QString::number(paper.id)},
        {QStringLiteral("title"), escaped(paper.title)},
        {QStringLiteral("subject"), escaped(paper.subject)},
        {QStringLiteral("grade"), escaped(paper.grade)},
        {QStringLiteral("score"), QString::number(paper.score)},
        {QStringLiteral("minutes"), QString::number(paper.minutes)},
        {QStringLiteral("barcode"), escaped(paper.barcode)},
        {QStringLiteral("updated"), escaped(paper.updated)},
    };
}

QString paperLink(const CatalogPaper& paper) {
    return QStringLiteral("<a id=\"paper-%1\" href=\"/quillnet/paper.html?id=%1\">%2</a>")
        .arg(paper.id)
        .arg(escaped(paper.title));
}

// The question named by ?q=, the first question of the catalog when there is none.
const CatalogQuestion* requestedQuestion(const RecordedRequest& request) {
    const int first = catalog().papers().value(0).questions.value(0).id;
    return catalog().question(queryNumber(request, QStringLiteral("q"), first));
}

} // namespace

SiteResponse startPage(const RecordedRequest& request) {
    QString rows;
    for (const CatalogPaper& paper : catalog().papers()) {
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                    .arg(paperLink(paper), escaped(paper.subject), escaped(paper.grade),
                         escaped(paper.updated));
    }
    const QString content =
        fillPage(QStringLiteral("index.html"), {{QStringLiteral("recent_papers"), rows}});
    return sitePage(request, QStringLiteral("首页"), content);
}

SiteResponse paperListPage(const RecordedRequest& request) {
    QString rows;
    for (const CatalogPaper& paper : catalog().papers()) {
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4 题</td><td>%5 分钟</td>"
                               "<td><a id=\"print-%6\" href=\"/quillnet/print.html?id=%6\">打印</a>"
                               "</td></tr>\n")
                    .arg(paperLink(paper), escaped(paper.subject), escaped(paper.grade))
                    .arg(paper.questions.size())
                    .arg(paper.minutes)
                    .arg(paper.id);
    }
    const QString content =
        fillPage(QStringLiteral("papers.html"),
                 {{QStringLiteral("count"), QString::number(catalog().papers().size())},
                  {QStringLiteral("rows"), rows}});
    return sitePage(request, QStringLiteral("试卷库"), content);
}

SiteResponse paperPage(const RecordedRequest& request) {
    const CatalogPaper* paper = catalog().paper(queryNumber(request, QStringLiteral("id"), -1));
    if (!paper)
        return notFoundPage(request);
    PageValues values = paperValues(*paper);
    values.insert(QStringLiteral("questions"),
                  questionsHtml(questionsOf(*paper), QuestionParts::Preview));
    return sitePage(request, paper->title, fillPage(QStringLiteral("paper.html"), values));
}

SiteResponse questionListPage(const RecordedRequest& request) {
    QList<const CatalogQuestion*> questions;
    for (const CatalogPaper& paper : catalog().papers())
        questions += questionsOf(paper);
    const QString content = fillPage(
        QStringLiteral("questions.html"),
        {{QStringLiteral("questions"), questionsHtml(questions, QuestionParts::PreviewAndSource)}});
    return sitePage(request, QStringLiteral("试题练习"), content);
}

SiteResponse searchPage(const RecordedRequest& request) {
    const QString query = queryField(request, QStringLiteral("q"));
    const QList<const CatalogQuestion*> found = catalog().search(query);
    const QString content = fillPage(
        QStringLiteral("search.html"),
        {{QStringLiteral("query"), escaped(query)},
         {QStringLiteral("count"), QString::number(found.size())},
         {QStringLiteral("questions"), questionsHtml(found, QuestionParts::PreviewAndSource)}});
    return sitePage(request, QStringLiteral("搜索：") + query, content);
}

SiteResponse previewPopup(const RecordedRequest& request) {
    const CatalogQuestion* question = requestedQuestion(request);
    if (!question)
        return notFoundPage(request);
    const CatalogPaper* paper = catalog().paper(question->paperId);
    const QString content =
        fillPage(QStringLiteral("popup.html"),
                 {{QStringLiteral("paper_id"), QString::number(paper->id)},
                  {QStringLiteral("paper_title"), escaped(paper->title)},
                  {QStringLiteral("question_id"), QString::number(question->id)},
                  {QStringLiteral("question"), questionHtml(*question, 1, QuestionParts::Plain)}});
    return sitePage(request, QStringLiteral("试题预览"), content, PageFrame::Compact);
}

SiteResponse detailPopup(const RecordedRequest& request) {
    const CatalogQuestion* question = requestedQuestion(request);
    if (!question)
        return notFoundPage(request);
    const CatalogPaper* paper = catalog().paper(question->paperId);
    const QString content =
        fillPage(QStringLiteral("detail.html"),
                 {{QStringLiteral("question_id"), QString::number(question->id)},
                  {QStringLiteral("type"), escaped(question->type)},
                  {QStringLiteral("score"), QString::number(question->score)},
                  {QStringLiteral("difficulty"), escaped(question->difficulty)},
                  {QStringLiteral("paper_title"), escaped(paper->title)},
                  {QStringLiteral("stem"), escaped(question->stem)},
                  {QStringLiteral("answer"), escaped(question->answer)},
                  {QStringLiteral("analysis"), escaped(question->analysis)}});
    return sitePage(request, QStringLiteral("试题详情"), content, PageFrame::Compact);
}

SiteResponse answerPopup(const RecordedRequest& request) {
    const CatalogQuestion* question = requestedQuestion(request);
    if (!question)
        return notFoundPage(request);
    const QString content =
        fillPage(QStringLiteral("answer.html"),
                 {{QStringLiteral("question"), questionHtml(*question, 1, QuestionParts::Plain)},
                  {QStringLiteral("answer"), multiline(question->answer)},
                  {QStringLiteral("analysis"), multiline(question->analysis)}});
    return sitePage(request, QStringLiteral("答案解析"), content, PageFrame::Compact);
}

SiteResponse printPage(const RecordedRequest& request) {
    const int first = catalog().papers().value(0).id;
    const CatalogPaper* paper = catalog().paper(queryNumber(request, QStringLiteral("id"), first));
    if (!paper)
        return notFoundPage(request);
    PageValues values = paperValues(*paper);
    values.insert(QStringLiteral("questions"),
                  questionsHtml(questionsOf(*paper), QuestionParts::Plain));
    // How the print window is built: written at once into window.open('') or filled two seconds
    // after window.open('about:blank'); printed as soon as it is written with &now=1; closed
    // after that with &close=opener, opener-later or afterprint.
    const QUrlQuery query(request.query);
    const bool fill = query.queryItemValue(QStringLiteral("window")) == QLatin1String("fill");
    values.insert(QStringLiteral("window_kind"),
                  fill ? QStringLiteral("fill") : QStringLiteral("write"));
    values.insert(QStringLiteral("window_print"),
                  query.queryItemValue(QStringLiteral("now")) == QLatin1String("1")
                      ? QStringLiteral("1")
                      : QStringLiteral("0"));
    const QString close = query.queryItemValue(QStringLiteral("close"));
    const bool knownClose = close == QLatin1String("opener") ||
                            close == QLatin1String("opener-later") ||
                            close == QLatin1String("afterprint");
    values.insert(QStringLiteral("window_close"), knownClose ? close : QString());
    return sitePage(request, QStringLiteral("打印：") + paper->title,
                    fillPage(QStringLiteral("print.html"), values));
}

SiteResponse scanPage(const RecordedRequest& request) {
    // Scanners open "/?code=…"; some hand-held ones append the bare code: "/?LY20240701".
    const FormFieldList fields = parseFormFields(request.query.toUtf8());
    QString code = formField(fields, QStringLiteral("code"));
    if (code.isNull())
        code = formField(fields, QStringLiteral("barcode"));
    if (code.isNull() && fields.size() == 1 && fields.first().second.isEmpty())
        code = fields.first().first;
    code = code.trimmed();

    QString result;
    if (code.isEmpty()) {
        result =
            QStringLiteral("<p class=\"muted\" id=\"scan-hint\">请将扫码枪对准试卷右上角的条码，"
                           "或手动输入条码后点击“查询”。</p>");
    } else if (const CatalogPaper* paper = catalog().paperByBarcode(code)) {
        result = QStringLiteral("<p id=\"scan-found\">条码 <strong>%1</strong> 对应的试卷：</p>\n"
                                "<table class=\"list\"><tr><th>试卷名称</th><th>学科</th>"
                                "<th>年级</th><th>操作</th></tr>\n<tr><td>%2</td><td>%3</td>"
                                "<td>%4</td><td><a id=\"scan-print\" href=\"/quillnet/print.html?"
                                "id=%5\">打印</a></td></tr></table>")
                     .arg(escaped(code), paperLink(*paper), escaped(paper->subject),
                          escaped(paper->grade), QString::number(paper->id));
    } else {
        result =
            QStringLiteral("<p class=\"notice\" id=\"scan-missing\">未找到条码 <strong>%1</strong> "
                           "对应的试卷，请核对后重新扫描。</p>")
                .arg(escaped(code));
    }
    const QString content =
        fillPage(QStringLiteral("scan.html"),
                 {{QStringLiteral("code"), escaped(code)}, {QStringLiteral("result"), result}});
    return sitePage(request, QStringLiteral("扫码查询"), content);
}

SiteResponse batchPreviewPage(const RecordedRequest& request) {
    // How many previews the page opens: ?n=N, 1 to 200, 10 when unset or out of range.
    const int asked = QUrlQuery(request.query).queryItemValue(QStringLiteral("n")).toInt();
    const int count = asked >= 1 && asked <= 200 ? asked : 10;
    const QString content =
        fillPage(QStringLiteral("batch.html"), {{QStringLiteral("count"), QString::number(count)}});
    return sitePage(request, QStringLiteral("批量预览"), content);
}

SiteResponse detailBatchPage(const RecordedRequest& request) {
    // ?n=N question details, 1 to 200, 10 when unset or out of range.
    const int asked = QUrlQuery(request.query).queryItemValue(QStringLiteral("n")).toInt();
    const int count = asked >= 1 && asked <= 200 ? asked : 10;
    const QString content = fillPage(QStringLiteral("detail-batch.html"),
                                     {{QStringLiteral("count"), QString::number(count)}});
    return sitePage(request, QStringLiteral("逐题详情"), content);
}
