// SPDX-License-Identifier: MIT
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

// A page asks, after a click in it, for a link to be opened by an outside program.
struct OutsideQuestion {
    QUrl url;
    QString site;    // the asking page's site, "http://host:port"
    QString program; // the desktop's program for the link's scheme; empty when none is set
};

struct OutsideAnswer {
    bool open = false;
    bool remember = false; // for the link's scheme on that site
};

// Every dialog a page's own requests lead to, in one place so that tests can answer them instead
// of a person. Each member is called with the widget the dialog belongs to (the page's view, or
// null) and returns what the user chose; a cancel is an empty result.
//
// The script's alert, confirm and prompt also get `stopFurther`: null, or (from the second of a
// page's dialogs in quick succession) where to say whether the user ticked "禁止此页再显示对话框".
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
    std::function<void(QWidget* parent, const QString& caption, const QString& message,
                       bool* stopFurther)>
        alert;
    std::function<bool(QWidget* parent, const QString& caption, const QString& message,
                       bool* stopFurther)>
        confirm;
    std::function<std::optional<QString>(QWidget* parent, const QString& caption,
                                         const QString& message, const QString& defaultValue,
                                         bool* stopFurther)>
        prompt;
    // Whether to open the link; with no program set, only says so (and the answer is no).
    std::function<OutsideAnswer(QWidget* parent, const OutsideQuestion& question)> askOpenOutside;
};

// The text of the check box that stops a page's further dialogs.
QString stopFurtherDialogsText();

// The real Qt dialogs, modal to their parent.
PageDialogs defaultPageDialogs();

// The dialogs in use, process-wide: the real ones unless replaced.
PageDialogs& pageDialogs();
void setPageDialogs(PageDialogs dialogs);
void resetPageDialogs();

// The widget a dialog of `page` belongs to: its view, or null while it has none.
QWidget* dialogParentOf(const QWebEnginePage* page);

// Whether a script dialog for `parent` may still be shown: not once its window has been closed,
// nor after a close reached it while one of its script dialogs was open.
bool windowTakesScriptDialogs(const QWidget* parent);
