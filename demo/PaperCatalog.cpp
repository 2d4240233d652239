// SPDX-License-Identifier: MIT
#include "demo/PaperCatalog.h"

#include "demo/SitePage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

CatalogQuestion readQuestion(const QJsonObject& json, int paperId) {
    CatalogQuestion question;
    question.id = json.value(QLatin1String("id")).toInt();
    question.paperId = paperId;
    question.type = json.value(QLatin1String("type")).toString();
    question.score = json.value(QLatin1String("score")).toInt();
    question.difficulty = json.value(QLatin1String("difficulty")).toString();
    question.stem = json.value(QLatin1String("stem")).toString();
    for (const QJsonValue& option : json.value(QLatin1String("options")).toArray())
        question.options.append(option.toString());
    question.answer = json.value(QLatin1String("answer")).toString();
    question.analysis = json.value(QLatin1String("analysis")).toString();
    question.formula = json.value(QLatin1String("formula")).toString();
    return question;
}

CatalogPaper readPaper(const QJsonObject& json) {
    CatalogPaper paper;
    paper.id = json.value(QLatin1String("id")).toInt();
    paper.barcode = json.value(QLatin1String("barcode")).toString();
    paper.title = json.value(QLatin1String("title")).toString();
    paper.subject = json.value(QLatin1String("subject")).toString();
    paper.grade = json.value(QLatin1String("grade")).toString();
    paper.minutes = json.value(QLatin1String("minutes")).toInt();
    paper.score = json.value(QLatin1String("score")).toInt();
    paper.updated = json.value(QLatin1String("updated")).toString();
    for (const QJsonValue& question : json.value(QLatin1String("questions")).toArray())
        paper.questions.append(readQuestion(question.toObject(), paper.id));
    return paper;
}

} // namespace

PaperCatalog::PaperCatalog() {
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(siteFile(QStringLiteral("data/papers.json")), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("demo site: data/papers.json is not valid JSON: %s",
                 qPrintable(error.errorString()));
    for (const QJsonValue& paper : document.object().value(QLatin1String("papers")).toArray())
        m_papers.append(readPaper(paper.toObject()));
}

const PaperCatalog& PaperCatalog::instance() {
    static const PaperCatalog catalog;
    return catalog;
}

const CatalogPaper* PaperCatalog::paper(int id) const {
    for (const CatalogPaper& paper : m_papers) {
        if (paper.id == id)
            return &paper;
    }
    return nullptr;
}

const CatalogPaper* PaperCatalog::paperByBarcode(const QString& barcode) const {
    for (const CatalogPaper& paper : m_papers) {
        if (paper.barcode.compare(barcode.trimmed(), Qt::CaseInsensitive) == 0)
            return &paper;
    }
    return nullptr;
}

const CatalogQuestion* PaperCatalog::question(int id) const {
    for (const CatalogPaper& paper : m_papers) {
        for (const CatalogQuestion& question : paper.questions) {
            if (question.id == id)
                return &question;
        }
    }
    return nullptr;
}

QList<const CatalogQuestion*> PaperCatalog::search(const QString& text) const {
    QList<const CatalogQuestion*> found;
    const QString needle = text.trimmed();
    if (needle.isEmpty())
        return found;
    for (const CatalogPaper& paper : m_papers) {
        const bool paperMatches = paper.title.contains(needle, Qt::CaseInsensitive);
        for (const CatalogQuestion& question : paper.questions) {
            if (paperMatches || question.stem.contains(needle, Qt::CaseInsensitive))
                found.append(&question);
        }
    }
    return found;
}
