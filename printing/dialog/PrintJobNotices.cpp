// SPDX-License-Identifier: MIT
#include "printing/dialog/PrintJobNotices.h"

#include "app/Application.h"
#include "printing/route/PrinterJobs.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

const QString kCaption = QStringLiteral("打印");
// How long a close waits on a hand-over before it asks.
constexpr int kQuietWaitMs = 3000;
// How long a cancelled hand-over may take to take its job back from the server.
constexpr int kCancelWaitMs = 3000;

} // namespace

PrintJobNotices::PrintJobNotices(QWidget* window, StatusLine statusLine)
    : QObject(window), m_window(window) {
    PrinterJobs& jobs = PrinterJobs::instance();
    connect(&jobs, &PrinterJobs::statusChanged, this,
            Application::guarded([statusLine](const QString& text) { statusLine(text); }));
    connect(
        &jobs, &PrinterJobs::jobQuestion, this,
        Application::guarded([this](int jobId, const QString& question) { ask(jobId, question); }));
    connect(&jobs, &PrinterJobs::jobNotice, this,
            Application::guarded([this](int, const QString& notice) { tell(notice); }));
    connect(&jobs, &PrinterJobs::jobSettled, this,
            Application::guarded([this](int jobId) { settle(jobId); }));
    connect(&jobs, &PrinterJobs::failed, this,
            Application::guarded([](const QString& text, const QString& details) {
                Application::showException(text, details);
            }));
}

void PrintJobNotices::ask(int jobId, const QString& question) {
    settle(jobId);
    // Not modal to the whole program: the window goes on, and the box goes when the job moves.
    auto* box =
        new QMessageBox(QMessageBox::Warning, kCaption, question, QMessageBox::NoButton, m_window);
    box->setObjectName(QStringLiteral("printJobQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* cancel = box->addButton(QStringLiteral("取消打印任务"), QMessageBox::AcceptRole);
    QPushButton* wait = box->addButton(QStringLiteral("继续等待"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelPrintJob"));
    wait->setObjectName(QStringLiteral("keepPrintJob"));
    box->setDefaultButton(wait);
    box->setEscapeButton(wait);
    connect(cancel, &QPushButton::clicked, this,
            Application::guarded([jobId] { PrinterJobs::instance().cancelJob(jobId); }));
    m_questions.insert(jobId, box);
    box->open();
}

void PrintJobNotices::tell(const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, kCaption, text, QMessageBox::Ok, m_window);
    box->setObjectName(QStringLiteral("printJobNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void PrintJobNotices::settle(int jobId) {
    if (QPointer<QMessageBox> box = m_questions.take(jobId))
        box->close();
}

bool settlePrintsBeforeClose(QWidget* parent, bool ask) {
    PrinterJobs& jobs = PrinterJobs::instance();
    if (!jobs.isHandingOver())
        return true;
    const QString printers = jobs.printersHandedTo().join(QStringLiteral("”、“"));
    jobs.say(QStringLiteral("正在发送到打印机“%1”，发送完成后关闭窗口…").arg(printers));
    if (jobs.waitForHandOvers(kQuietWaitMs))
        return true;
    bool cancel = !ask;
    if (ask) {
        QMessageBox box(QMessageBox::Warning, kCaption,
                        QStringLiteral("打印任务还在发送到打印机“%1”。发送完成后窗口会关闭；"
                                       "现在关闭会取消这个打印任务。")
                            .arg(printers),
                        QMessageBox::NoButton, parent);
        box.setObjectName(QStringLiteral("printsClosing"));
        QPushButton* close =
            box.addButton(QStringLiteral("取消打印并关闭"), QMessageBox::AcceptRole);
        QPushButton* stay = box.addButton(QStringLiteral("不关闭窗口"), QMessageBox::RejectRole);
        close->setObjectName(QStringLiteral("prints-close"));
        stay->setObjectName(QStringLiteral("prints-stay"));
        box.setDefaultButton(stay);
        box.setEscapeButton(stay);
        const QMetaObject::Connection sent =
            QObject::connect(&jobs, &PrinterJobs::handOversEnded, &box, &QDialog::accept);
        box.exec();
        QObject::disconnect(sent);
        if (!jobs.isHandingOver())
            return true;
        if (box.clickedButton() != close) {
            jobs.say(QString());
            return false;
        }
        cancel = true;
    }
    if (cancel) {
        jobs.cancelHandOvers();
        (void)jobs.waitForHandOvers(kCancelWaitMs);
    }
    return true;
}
