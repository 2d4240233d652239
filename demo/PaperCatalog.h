// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct CatalogQuestion {
    int id = 0;
    int paperId = 0;
    QString type; // 单选题, 填空题, ...
    int score = 0;
    QString difficulty;
    QString stem;
    QStringList options;
    QString answer;
    QString analysis;
    QString formula; // MathML markup shown under the stem, "" when none
};

struct CatalogPaper {
    int id = 0;
    QString barcode;
    QString title;
    QString subject;
    QString grade;
    int minutes = 0;
    int score = 0;
    QString updated;
    QList<CatalogQuestion> questions;
};

// The papers and questions of the demo site, read once from data/papers.json.
class PaperCatalog {
public:
    static const PaperCatalog& instance();

    const QList<CatalogPaper>& papers() const { return m_papers; }
    const CatalogPaper* paper(int id) const;
    const CatalogPaper* paperByBarcode(const QString& barcode) const;
    const CatalogQuestion* question(int id) const;
    // Questions whose stem, or whose paper's title, contains `text` (case-insensitive).
    QList<const CatalogQuestion*> search(const QString& text) const;

private:
    PaperCatalog();

    QList<CatalogPaper> m_papers;
};
