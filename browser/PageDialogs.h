#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>
#include <functional>
#include <optional>

class QWidget;

struct Credentials {
    QString user;
    QString password;
};

// Every dialog a page's own requests lead to, in one place so that tests can answer them instead
// of a person. Each member is called with the widget the dialog belongs to (the page's view, or
// null) and returns what the user chose; a cancel is an empty result.
struct PageDialogs {
    // Where to save a download, starting from `proposedPath`; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& proposedPath)> chooseSavePath;
    // Files (or one folder) to upload; `accepted` are the input's MIME types and extensions.
    std::function<QStringList(QWidget* parent, QWebEnginePage::FileSelectionMode mode,
                              const QStringList& accepted)>
        chooseFiles;
    // A user name and password for `url`, whose server names the protected area `realm`.
    std::function<std::optional<Credentials>(QWidget* parent, const QUrl& url,
                                             const QString& realm)>
        askCredentials;
    std::function<void(QWidget* parent, const QString& caption, const QString& message)> alert;
    std::function<bool(QWidget* parent, const QString& caption, const QString& message)> confirm;
    std::function<std::optional<QString>(QWidget* parent, const QString& caption,
                                         const QString& message, const QString& defaultValue)>
        prompt;
};

// The real Qt dialogs, modal to their parent.
PageDialogs defaultPageDialogs();

// The dialogs in use, process-wide: the real ones unless replaced.
PageDialogs& pageDialogs();
void setPageDialogs(PageDialogs dialogs);
void resetPageDialogs();

// The widget a dialog of `page` belongs to: its view, or null while it has none.
QWidget* dialogParentOf(const QWebEnginePage* page);
