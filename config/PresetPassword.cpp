// SPDX-License-Identifier: MIT
#include "config/PresetPassword.h"

#include "app/ShellError.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QPointer>
#include <qt6keychain/keychain.h>

namespace {

// Runs a keychain job to its end inside a local event loop.
void runToEnd(QKeychain::Job& job) {
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

// What went wrong, in the user's terms: without a session bus no keyring can be found, and the
// keyring library's own text would only speak of the bus's launcher.
QString keyringProblem(const QKeychain::Job& job) {
    if (!QDBusConnection::sessionBus().isConnected())
        return QStringLiteral("no keyring could be reached: this session has no D-Bus session bus");
    return job.errorString();
}

} // namespace

namespace PresetPassword {

void read(QObject* context, std::function<void(const QString&, const QString&)> done) {
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(kKey);
    job->setAutoDelete(true);
    QPointer<QObject> guard(context);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, guard, done](QKeychain::Job*) {
        if (!guard)
            return;
        if (job->error() == QKeychain::NoError)
            done(job->textData(), QString());
        else
            done(QString(), keyringProblem(*job));
    });
    job->start();
}

void store(const QString& password) {
    QKeychain::WritePasswordJob job(kService);
    job.setKey(kKey);
    job.setTextData(password);
    runToEnd(job);
    if (job.error() != QKeychain::NoError)
        throw ShellError(QStringLiteral("The password could not be stored in the keyring: %1")
                             .arg(keyringProblem(job)));
}

void remove() {
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(kKey);
    runToEnd(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw ShellError(QStringLiteral("The password could not be removed from the keyring: %1")
                             .arg(keyringProblem(job)));
}

bool exists() {
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(kKey);
    runToEnd(job);
    if (job.error() == QKeychain::EntryNotFound)
        return false;
    if (job.error() != QKeychain::NoError)
        throw ShellError(
            QStringLiteral("The keyring could not be asked: %1").arg(keyringProblem(job)));
    return true;
}

} // namespace PresetPassword
