// SPDX-License-Identifier: MIT
// tiku-bench-preview URL: opens the shell's print dialog on the page at URL, as window.print()
// does, and prints one JSON line: {"pages":..,"seconds":..,"longest_stall_ms":..}. "seconds" runs
// from the dialog's opening to its preview shown (its page count known and its pages laid out);
// "longest_stall_ms" is the longest the window's event loop did not turn in that time and the
// second after it, which is how long the window froze at worst. The dialog is then cancelled.
#include "app/Application.h"
#include "app/EngineEnvironment.h"
#include "browser/BrowserProfile.h"
#include "browser/PagePrinter.h"
#include "browser/ShellPage.h"
#include "browser/WebBrowser.h"
#include "printing/dialog/PrintPreviewDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <cstdio>

namespace {

PrintPreviewDialog* openDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<PrintPreviewDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The longest gap between two turns of the event loop while it runs.
class StallWatch : public QObject {
public:
    StallWatch() {
        m_tick.setInterval(5);
        connect(&m_tick, &QTimer::timeout, this,
                [this] { m_longest = std::max(m_longest, m_since.restart()); });
    }
    void start() {
        m_longest = 0;
        m_since.start();
        m_tick.start();
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tiku-bench-preview URL\n");
        return 2;
    }
    EngineEnvironment::useUtf8CharacterType();
    Application app(argc, argv);
    Application::setExceptionReporter([](const QString&, const QString& text, const QString&) {
        std::fprintf(stderr, "tiku-bench-preview: %s\n", qPrintable(text));
    });
    QWebEngineProfile* profile = createShellProfile(&app);
    auto browser = std::make_unique<WebBrowser>(profile);
    browser->resize(1024, 768);
    browser->show();
    QSignalSpy loaded(browser->page(), &QWebEnginePage::loadFinished);
    browser->Navigate(QString::fromLocal8Bit(argv[1]));
    if (!loaded.wait(120000) || !loaded.first().first().toBool()) {
        std::fprintf(stderr, "tiku-bench-preview: %s did not load\n", argv[1]);
        return 1;
    }

    StallWatch watch;
    QElapsedTimer clock;
    double seconds = -1;
    int pages = -1;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        PrintPreviewDialog* dialog = openDialog();
        if (!dialog)
            return;
        if (!clock.isValid()) {
            clock.start();
            watch.start();
        }
        if (seconds < 0 && dialog->pageCount() >= 0) {
            seconds = clock.nsecsElapsed() / 1e9;
            pages = dialog->pageCount();
            // What the preview still does once shown (drawing the sheets in view) counts too.
            QTimer::singleShot(1000, dialog, [dialog] { dialog->reject(); });
        }
    });
    look.start();
    QTimer::singleShot(300000, &app, [] {
        std::fprintf(stderr, "tiku-bench-preview: no preview within 300 s\n");
        std::exit(1);
    });
    browser->printer()->print();
    look.stop();
    if (seconds < 0)
        return 1;
    const QJsonObject line{
        {"pages", pages}, {"seconds", seconds}, {"longest_stall_ms", double(watch.longestMs())}};
    std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    browser.reset();
    return 0;
}
