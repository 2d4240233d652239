#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one exception type the shell raises: a failure with a message meant for the user.
class ShellError : public std::exception {
public:
    explicit ShellError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
