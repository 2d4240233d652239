// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The text of a PDF file as poppler's pdftotext reads it (Debian poppler-utils), each page ended
// by a form feed; empty when there is no such file.
inline QString pdfText(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// How many pages pdftotext read.
inline int pdfTextPages(const QString& text) {
    return text.isEmpty() ? 0 : int(text.count(QLatin1Char('\f')));
}

// `text` without its white space, where a PDF's text may break a line that a page's did not.
inline QString withoutSpaces(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}
