// SPDX-License-Identifier: MIT
// Which new windows open on their first, empty document, the one pages write print windows into.
#include "browser/EmptyDocumentWindow.h"

#include <QTest>
#include <QUrl>

class TestEmptyDocumentWindow : public QObject {
    Q_OBJECT
private slots:
    void windowsOnTheirEmptyDocument_data();
    void windowsOnTheirEmptyDocument();
};

void TestEmptyDocumentWindow::windowsOnTheirEmptyDocument_data() {
    QTest::addColumn<QUrl>("requested");
    QTest::addColumn<bool>("empty");
    QTest::newRow("window.open() without an address") << QUrl() << true;
    QTest::newRow("window.open('about:blank')") << QUrl("about:blank") << true;
    QTest::newRow("window.open('') as the engine asks for it")
        << QUrl("about:blank#blocked") << true;
    QTest::newRow("about:blank with a query") << QUrl("about:blank?print=1") << true;
    QTest::newRow("a page of the site")
        << QUrl("http://127.0.0.1:8080/quillnet/popup.html") << false;
    QTest::newRow("a same-document address of the site")
        << QUrl("http://127.0.0.1/#blank") << false;
    QTest::newRow("another about: page") << QUrl("about:srcdoc") << false;
    QTest::newRow("a data: document") << QUrl("data:text/html,<b>x</b>") << false;
}

void TestEmptyDocumentWindow::windowsOnTheirEmptyDocument() {
    QFETCH(QUrl, requested);
    QFETCH(bool, empty);
    QCOMPARE(EmptyDocumentWindow::isEmptyDocument(requested), empty);
}

QTEST_GUILESS_MAIN(TestEmptyDocumentWindow)
#include "tst_empty_document_window.moc"
