// SPDX-License-Identifier: MIT
#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;

// What the shell shows in place of a page that could not be loaded: in Chinese, why (the
// computer's date, the server's certificate, no connection, the server not answering) and what
// to try, with "重试". A refused certificate stays refused: there is no way past it.
class LoadErrorPage : public QWidget {
    Q_OBJECT
public:
    // The cause of a failed load, from the engine's error code (Chromium's net error codes).
    struct Cause {
        QString heading;
        QString advice;
    };
    static Cause causeOf(int errorCode);
    // Whether a load failing with `errorCode` gets this page: not when it was stopped or became
    // a download.
    static bool shownFor(int errorCode);

    explicit LoadErrorPage(QWidget* parent = nullptr);

    void showFailure(const QUrl& url, int errorCode);
    QUrl failedUrl() const { return m_url; }

signals:
    void retryRequested(const QUrl& url);

private:
    QUrl m_url;
    QLabel* m_heading = nullptr;
    QLabel* m_advice = nullptr;
    QLabel* m_address = nullptr;
    QPushButton* m_retry = nullptr;
};
