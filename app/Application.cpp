// SPDX-License-Identifier: MIT
#include "app/Application.h"

#include "app/ShellError.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QTextStream>

namespace {

Application::ExceptionReporter& reporter() {
    static Application::ExceptionReporter current;
    return current;
}

void showCriticalBox(const QString& caption, const QString& text, const QString& details) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

void Application::setExceptionReporter(ExceptionReporter r) {
    reporter() = std::move(r);
}

void Application::resetExceptionReporter() {
    reporter() = nullptr;
}

QString Application::errorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString Application::errorBoxCaption() {
    const QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() ? QCoreApplication::applicationName()
                          : QFileInfo(path).completeBaseName();
}

void Application::showException(const QString& message, const QString& details) {
    const QString caption = errorBoxCaption();
    const QString text = errorBoxText(message);
    if (!details.isEmpty())
        QTextStream(stderr) << caption << ": " << text << "\n" << details << "\n";
    if (reporter())
        reporter()(caption, text, details);
    else
        showCriticalBox(caption, text, details);
}

bool Application::guard(const std::function<void()>& handler) noexcept {
    // Reporting may itself fail (a box cannot be shown); nothing may escape from here.
    try {
        try {
            handler();
            return true;
        } catch (const ShellError& e) {
            showException(e.message(), e.details());
        } catch (const std::exception& e) {
            showException(QString::fromUtf8(e.what()));
        } catch (...) {
            showException(QStringLiteral("An unknown error occurred"));
        }
    } catch (...) {
    }
    return false;
}
