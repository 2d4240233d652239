// SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cups/cups.h>
#include <grp.h>
#include <optional>
#include <unistd.h>

// A CUPS scheduler of the test's own: its configuration, spool and logs in a temporary folder,
// listening only on a Unix socket there, so the machine's printers and any system cupsd stay out
// of it. While it lives, CUPS_SERVER points at it (for libcups in every thread, and for lpadmin).
// Its queues write each job, after CUPS' own PDF filter, to a file in the folder. Started and
// ended by its process id.
class PrivateCupsd {
public:
    struct Job {
        int id = 0;
        QString title;
        QString queue;
        ipp_jstate_t state = IPP_JSTATE_PENDING;
    };

    PrivateCupsd() {
        m_whyNot = start();
        m_running = m_whyNot.isEmpty();
    }

    ~PrivateCupsd() {
        if (m_cupsd.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_cupsd.processId()), SIGTERM);
            if (!m_cupsd.waitForFinished(10000)) {
                ::kill(pid_t(m_cupsd.processId()), SIGKILL);
                m_cupsd.waitForFinished(5000);
            }
        }
        if (!m_serverSet)
            return;
        if (m_previousServer.isNull())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", m_previousServer);
        cupsSetServer(nullptr);
    }

    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    bool isRunning() const { return m_running; }
    // Why the scheduler or a queue could not be set up: the reason a test skips.
    QString whyNot() const { return m_whyNot; }
    QString socketPath() const { return path("cups.sock"); }
    QString outputPath(const QString& queue) const { return path("out/" + queue + ".pdf"); }

    // Adds an enabled queue taking PDF, writing each job to outputPath(queue). CUPS' pdftopdf
    // filter makes the copies, collation and page selection, as on a real printer's queue.
    bool addPdfFileQueue(const QString& queue) {
        QProcess lpadmin;
        lpadmin.setProcessChannelMode(QProcess::MergedChannels);
        lpadmin.start(QStringLiteral("lpadmin"),
                      {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                       QStringLiteral("file://") + outputPath(queue), QStringLiteral("-P"),
                       path("pdf-file.ppd")});
        if (!lpadmin.waitForFinished(20000) || lpadmin.exitCode() != 0) {
            m_whyNot = QStringLiteral("lpadmin could not add the queue: ") +
                       QString::fromLocal8Bit(lpadmin.readAll());
            return false;
        }
        return true;
    }

    // Adds an enabled queue like addPdfFileQueue's whose device is `deviceUri`.
    bool addQueue(const QString& queue, const QString& deviceUri) {
        QProcess lpadmin;
        lpadmin.setProcessChannelMode(QProcess::MergedChannels);
        lpadmin.start(QStringLiteral("lpadmin"),
                      {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                       deviceUri, QStringLiteral("-P"), path("pdf-file.ppd")});
        if (!lpadmin.waitForFinished(20000) || lpadmin.exitCode() != 0) {
            m_whyNot = QStringLiteral("lpadmin could not add the queue: ") +
                       QString::fromLocal8Bit(lpadmin.readAll());
            return false;
        }
        return true;
    }

    // The scheduler's process, for a test that stops it (SIGSTOP) to hold a request.
    pid_t processId() const { return pid_t(m_cupsd.processId()); }

    // Every job the scheduler knows, finished or not.
    QList<Job> jobs() const {
        QList<Job> found;
        http_t* http = httpConnect2(socketPath().toLocal8Bit().constData(), 0, nullptr, AF_LOCAL,
                                    HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
        if (!http)
            return found;
        cups_job_t* list = nullptr;
        const int count = cupsGetJobs2(http, &list, nullptr, 0, CUPS_WHICHJOBS_ALL);
        for (int i = 0; i < count; ++i)
            found.append({list[i].id, QString::fromUtf8(list[i].title),
                          QString::fromUtf8(list[i].dest), list[i].state});
        cupsFreeJobs(count, list);
        httpClose(http);
        return found;
    }

    // Waits until job `id` has completed; its output is then in outputPath(queue).
    std::optional<Job> waitForCompletedJob(int id, int timeoutMs = 30000) const {
        std::optional<Job> done;
        (void)QTest::qWaitFor(
            [&] {
                for (const Job& job : jobs())
                    if (job.id == id && job.state >= IPP_JSTATE_STOPPED)
                        done = job;
                return done.has_value();
            },
            timeoutMs);
        return done;
    }

    // The value of a job's attribute `name` as the scheduler holds it (the first, for a set), or
    // an empty string.
    QString jobAttribute(int id, const char* name) const {
        http_t* http = httpConnect2(socketPath().toLocal8Bit().constData(), 0, nullptr, AF_LOCAL,
                                    HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
        if (!http)
            return {};
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     name);
        ipp_t* response = cupsDoRequest(http, request, "/");
        QString value;
        if (ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
            char text[256] = {};
            ippAttributeString(attribute, text, sizeof text);
            value = QString::fromUtf8(text).section(QLatin1Char(','), 0, 0);
        }
        ippDelete(response);
        httpClose(http);
        return value;
    }

    QString log() const {
        QFile file(path("log/error_log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Starts the scheduler; the reason when it cannot.
    QString start() {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")))
            return QStringLiteral("cupsd is not installed (Debian package cups-daemon)");
        // A Unix socket's path holds at most 107 bytes.
        if (socketPath().toLocal8Bit().size() > 100)
            return QStringLiteral("the temporary folder's path is too long for a socket");
        if (!writeConfiguration())
            return QStringLiteral("cannot write the scheduler's configuration");
        m_previousServer = qgetenv("CUPS_SERVER");
        m_serverSet = true;
        qputenv("CUPS_SERVER", socketPath().toLocal8Bit());
        cupsSetServer(socketPath().toLocal8Bit().constData());
        m_cupsd.setProgram(QStringLiteral("/usr/sbin/cupsd"));
        m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), path("cupsd.conf"),
                              QStringLiteral("-s"), path("cups-files.conf")});
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start();
        if (!m_cupsd.waitForStarted(10000))
            return QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
        const bool answering = QTest::qWaitFor(
            [&] { return m_cupsd.state() == QProcess::Running && answers(); }, 15000);
        if (!answering)
            return QStringLiteral("cupsd does not answer on its socket: ") +
                   QString::fromLocal8Bit(m_cupsd.readAll()) + log();
        return {};
    }

    bool answers() const {
        http_t* http = httpConnect2(socketPath().toLocal8Bit().constData(), 0, nullptr, AF_LOCAL,
                                    HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
        if (http)
            httpClose(http);
        return http != nullptr;
    }

    bool writeFile(const QString& name, const QString& text) const {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
    }

    bool writeConfiguration() {
        const QDir root(m_dir.path());
        for (const char* folder : {"spool", "cache", "state", "log", "tmp", "out", "ppd"})
            if (!root.mkpath(QString::fromLatin1(folder)))
                return false;
        // As root, cupsd runs its filters as the unprivileged "lp": they must reach the spool
        // and the temporary folder.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup |
                                                QFile::ReadOther | QFile::ExeOther);
        const QFileDevice::Permissions open = QFileDevice::Permissions(0x7777);
        QFile::setPermissions(path("tmp"), open);
        QFile::setPermissions(path("out"), open);
        if (::geteuid() == 0)
            if (const group* lp = ::getgrnam("lp"))
                (void)::chown(path("spool").toLocal8Bit().constData(), 0, lp->gr_gid);
        const QString access = QStringLiteral("  Order allow,deny\n  Allow all\n");
        const QString cupsd =
            QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing Off\n"
                           "DefaultAuthType None\n<Location />\n%2</Location>\n"
                           "<Location /admin>\n%2</Location>\n"
                           "<Policy default>\n  <Limit All>\n%2  </Limit>\n</Policy>\n")
                .arg(socketPath(), access);
        const QString files =
            QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                           "StateDir %1/state\nTempDir %1/tmp\nAccessLog %1/log/access_log\n"
                           "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                           "FileDevice Yes\nSystemGroup root\n")
                .arg(m_dir.path());
        return writeFile(QStringLiteral("cupsd.conf"), cupsd) &&
               writeFile(QStringLiteral("cups-files.conf"), files) &&
               writeFile(QStringLiteral("pdf-file.ppd"), pdfFilePpd());
    }

    // A PDF printer: CUPS' pdftopdf prepares the job (copies made here, not by the device),
    // and the device file receives its PDF.
    static QString pdfFilePpd() {
        return QStringLiteral(
            "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
            "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
            "*PCFileName: \"PDFFILE.PPD\"\n*Manufacturer: \"Test\"\n*Product: \"(PDF file)\"\n"
            "*ModelName: \"PDF file\"\n*ShortNickName: \"PDF file\"\n*NickName: \"PDF file\"\n"
            "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
            "*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n"
            "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n*cupsVersion: 2.4\n"
            "*cupsManualCopies: True\n"
            "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"\n"
            "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
            "*DefaultPageSize: A4\n"
            "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
            "*PageSize A3/A3: \"<</PageSize[842 1191]>>setpagedevice\"\n"
            "*PageSize A5/A5: \"<</PageSize[420 595]>>setpagedevice\"\n"
            "*CloseUI: *PageSize\n"
            "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
            "*DefaultPageRegion: A4\n"
            "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
            "*PageRegion A3/A3: \"<</PageSize[842 1191]>>setpagedevice\"\n"
            "*PageRegion A5/A5: \"<</PageSize[420 595]>>setpagedevice\"\n"
            "*CloseUI: *PageRegion\n"
            "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
            "*ImageableArea A3/A3: \"0 0 842 1191\"\n"
            "*ImageableArea A5/A5: \"0 0 420 595\"\n"
            "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n"
            "*PaperDimension A3/A3: \"842 1191\"\n"
            "*PaperDimension A5/A5: \"420 595\"\n"
            "*OpenUI *Duplex/2-Sided Printing: PickOne\n*OrderDependency: 10 AnySetup *Duplex\n"
            "*DefaultDuplex: None\n*Duplex None/Off: \"<</Duplex false>>setpagedevice\"\n"
            "*Duplex DuplexNoTumble/Long Edge: \"<</Duplex true/Tumble false>>setpagedevice\"\n"
            "*Duplex DuplexTumble/Short Edge: \"<</Duplex true/Tumble true>>setpagedevice\"\n"
            "*CloseUI: *Duplex\n");
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/cupsd-XXXXXX")};
    QProcess m_cupsd;
    QByteArray m_previousServer;
    bool m_running = false;
    bool m_serverSet = false;
    QString m_whyNot;
};
