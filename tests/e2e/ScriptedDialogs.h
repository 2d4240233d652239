// SPDX-License-Identifier: MIT
#pragma once

#include "browser/PageDialogs.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

// The shell's dialogs answered by the test instead of a person, for as long as it lives. Every
// call is recorded; answers come from what the test set beforehand.
class ScriptedDialogs {
public:
    struct Call {
        QString kind; // "save", "files", "credentials", "alert", "confirm", "prompt", "outside"
        QPointer<QWidget> parent;
        QString caption; // alert, confirm, prompt
        QString text;    // the message; the proposed path; the realm
        QString detail;  // the prompt's default; the address asking for credentials; the program
        QStringList accepted;
        QWebEnginePage::FileSelectionMode mode = QWebEnginePage::FileSelectOpen;
        bool offeredStop = false; // alert, confirm, prompt: "禁止此页再显示对话框" was offered
    };

    QString savePath;                              // empty: the user cancels
    bool saveWhereProposed = false;                // with no savePath: Enter on the proposal
    QStringList files;                             // empty: the user cancels
    QList<std::optional<Credentials>> credentials; // answered in turn, then cancelled
    bool confirmAnswer = false;
    std::optional<QString> promptAnswer;
    bool stopWhenOffered = false; // ticks "禁止此页再显示对话框" whenever it is offered

    QList<Call> calls;

    ScriptedDialogs() {
        PageDialogs dialogs;
        dialogs.chooseSavePath = [this](QWidget* parent, const QString& proposed) {
            calls.append({QStringLiteral("save"), parent, {}, proposed, {}, {}, {}});
            return savePath.isEmpty() && saveWhereProposed ? proposed : savePath;
        };
        dialogs.chooseFiles = [this](QWidget* parent, QWebEnginePage::FileSelectionMode mode,
                                     const QStringList& accepted) {
            calls.append({QStringLiteral("files"), parent, {}, {}, {}, accepted, mode});
            return files;
        };
        dialogs.askCredentials = [this](QWidget* parent, const QUrl& url, const QString& realm) {
            calls.append(
                {QStringLiteral("credentials"), parent, {}, realm, url.toString(), {}, {}});
            return credentials.isEmpty() ? std::nullopt : credentials.takeFirst();
        };
        dialogs.alert = [this](QWidget* parent, const QString& caption, const QString& message,
                               bool* stop) {
            script(stop, {QStringLiteral("alert"), parent, caption, message, {}, {}, {}});
        };
        dialogs.confirm = [this](QWidget* parent, const QString& caption, const QString& message,
                                 bool* stop) {
            script(stop, {QStringLiteral("confirm"), parent, caption, message, {}, {}, {}});
            return confirmAnswer;
        };
        dialogs.prompt = [this](QWidget* parent, const QString& caption, const QString& message,
                                const QString& defaultValue, bool* stop) {
            script(stop,
                   {QStringLiteral("prompt"), parent, caption, message, defaultValue, {}, {}});
            return promptAnswer;
        };
        // A link to an outside program: recorded, and not opened.
        dialogs.askOpenOutside = [this](QWidget* parent, const OutsideQuestion& question) {
            calls.append({QStringLiteral("outside"),
                          parent,
                          {},
                          question.url.toString(),
                          question.program,
                          {},
                          {}});
            return OutsideAnswer();
        };
        setPageDialogs(std::move(dialogs));
    }
    ~ScriptedDialogs() { resetPageDialogs(); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void script(bool* stop, Call call) {
        call.offeredStop = stop != nullptr;
        if (stop)
            *stop = stopWhenOffered;
        calls.append(call);
    }

    QStringList kinds() const {
        QStringList result;
        for (const Call& call : calls)
            result << call.kind;
        return result;
    }
};
