// SPDX-License-Identifier: MIT
// The demo site as a browser sees it: real HTTP over loopback with QNetworkAccessManager (and a
// raw socket where QNetworkAccessManager would hide what went over the wire).

#include "demo/DemoServer.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <functional>
#include <memory>

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

namespace {

const QByteArray kForm = "application/x-www-form-urlencoded";
const QByteArray kHtml = "text/html; charset=utf-8";
const QByteArray kText = "text/plain; charset=utf-8";

struct HttpReply {
    int status = 0;
    QByteArray body;
    HeaderList headers;

    QByteArray header(const QByteArray& name) const {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
    // One entry per Set-Cookie header (QNetworkReply joins them with newlines).
    QList<QByteArray> setCookies() const {
        const QByteArray joined = header("Set-Cookie");
        return joined.isEmpty() ? QList<QByteArray>() : joined.split('\n');
    }
    QString text() const { return QString::fromUtf8(body); }
};

// Sends one request with a fresh manager, so that no cookie of an earlier test goes along, and
// without following redirects. False when no answer came.
bool send(HttpReply* out, quint16 port, const QByteArray& method, const QByteArray& target,
          const QByteArray& body = {}, const HeaderList& headers = {}) {
    QNetworkAccessManager manager;
    QNetworkRequest request(
        QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(port) + target));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, method, body));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(10000))
        return false;
    out->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out->body = reply->readAll();
    out->headers = reply->rawHeaderPairs();
    return out->status != 0;
}

// The Set-Cookie line for cookie `name`, or an empty array.
QByteArray setCookieLine(const HttpReply& reply, const QByteArray& name) {
    for (const QByteArray& line : reply.setCookies()) {
        if (line.startsWith(name + '='))
            return line;
    }
    return {};
}

// Whether `bytes` hold a whole answer: its header and as much body as Content-Length says.
bool isCompleteAnswer(const QByteArray& bytes) {
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QByteArray key = "\r\ncontent-length: ";
    const qsizetype at = bytes.left(headEnd).toLower().indexOf(key);
    if (at < 0)
        return true;
    const qsizetype valueStart = at + key.size();
    const qsizetype valueEnd = bytes.indexOf("\r\n", valueStart);
    const qsizetype length = bytes.mid(valueStart, valueEnd - valueStart).toLongLong();
    return bytes.size() >= headEnd + 4 + length;
}

// A connection showing the bytes as they came, where QNetworkAccessManager would tidy them up.
class RawConnection {
public:
    explicit RawConnection(quint16 port) {
        QObject::connect(&m_socket, &QTcpSocket::readyRead,
                         [this] { received += m_socket.readAll(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }
    // Sends `bytes` and runs the event loop (the server's too) until `done` holds for what came.
    bool exchange(const QByteArray& bytes, const std::function<bool(const QByteArray&)>& done) {
        if (m_socket.state() != QAbstractSocket::ConnectedState &&
            !m_socket.waitForConnected(10000))
            return false;
        m_socket.write(bytes);
        return QTest::qWaitFor([&] { return done(received); }, 10000);
    }

    QByteArray received;

private:
    QTcpSocket m_socket;
};

} // namespace

class TestDemoServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void routes_data();
    void routes();
    void redirectsTheBareSiteFolder();
    void headAnswersWithoutBody();
    void staysInsideAssetFolders_data();
    void staysInsideAssetFolders();
    void downloadIsAnAttachmentWithTheFileBytes();

    void recordsPathAndQuery_data();
    void recordsPathAndQuery();
    void recordsPostExactly();
    void listensOnTwoPorts();
    void reportsAPortInUse();

    void loginSetsPersistentAndSessionCookies();
    void loginWithoutNameSetsNoCookie();
    void loginCookieNamesTheUserAgain();
    void whoami_data();
    void whoami();
    void logoutExpiresBothCookies();
    void adminLogin_data();
    void adminLogin();

private:
    DemoServer m_server;
    quint16 m_port = 0;
};

void TestDemoServer::initTestCase() {
    m_port = m_server.listen();
    QVERIFY2(m_port != 0, qPrintable(m_server.errorString()));
}

void TestDemoServer::init() {
    m_server.clearRequests();
}

void TestDemoServer::routes_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    const QByteArray get = "GET";
    QTest::newRow("start page")
        << get << QByteArray("/quillnet/") << 200 << kHtml
        << QStringList{"澜屿题库",
                       "id=\"nav-papers\"",
                       "id=\"open-popup\" data-popup=",
                       "id=\"blank-link\" href=\"/quillnet/papers.html\" target=\"_blank\"",
                       "id=\"blank-form\" action=\"/quillnet/search.html\" method=\"get\" "
                       "target=\"_blank\"",
                       "id=\"link-print\" href=\"/quillnet/print.html",
                       "id=\"link-download\" href=\"/quillnet/download/paper.doc\"",
                       "id=\"link-login\" href=\"/quillnet/login.html\"",
                       "游客"}
        << QStringList();
    QTest::newRow("batch preview with a count")
        << get << QByteArray("/quillnet/batch.html?n=25") << 200 << kHtml
        << QStringList{"id=\"open-batch\"", "data-batch=\"25\""} << QStringList{};
    QTest::newRow("runaway page: a thousand prints")
        << get << QByteArray("/quillnet/runaway.html?kind=print&n=1000") << 200 << kHtml
        << QStringList{"连续打印", "id=\"start-runaway\"", "data-runaway=\"print\"",
                       "data-count=\"1000\""}
        << QStringList{};
    QTest::newRow("runaway page: endless alerts unless told otherwise")
        << get << QByteArray("/quillnet/runaway.html?kind=nonsense&n=5000") << 200 << kHtml
        << QStringList{"连续提示框", "data-runaway=\"alert\"", "data-count=\"0\""} << QStringList{};
    QTest::newRow("batch preview count out of range")
        << get << QByteArray("/quillnet/batch.html?n=5000") << 200 << kHtml
        << QStringList{"data-batch=\"10\""} << QStringList{};
    QTest::newRow("load beacon") << QByteArray("POST") << QByteArray("/quillnet/beacon?page=%2F")
                                 << 204 << QByteArray("text/plain") << QStringList{}
                                 << QStringList{};
    QTest::newRow("start page by name") << get << QByteArray("/quillnet/index.html") << 200 << kHtml
                                        << QStringList{"id=\"open-popup\""} << QStringList();
    QTest::newRow("paper list") << get << QByteArray("/quillnet/papers.html") << 200 << kHtml
                                << QStringList{"试卷库", "href=\"/quillnet/paper.html?id=4\"",
                                               "九年级物理《电与磁》单元练习"}
                                << QStringList();
    QTest::newRow("paper") << get << QByteArray("/quillnet/paper.html?id=3") << 200 << kHtml
                           << QStringList{"九年级物理《电与磁》单元练习", "奥斯特",
                                          "id=\"paper-print\""}
                           << QStringList{"高一英语"};
    QTest::newRow("unknown paper") << get << QByteArray("/quillnet/paper.html?id=99") << 404
                                   << kHtml << QStringList{"页面不存在"} << QStringList();
    QTest::newRow("paper id not a number")
        << get << QByteArray("/quillnet/paper.html?id=abc") << 404 << kHtml
        << QStringList{"页面不存在"} << QStringList();
    QTest::newRow("questions") << get << QByteArray("/quillnet/questions.html") << 200 << kHtml
                               << QStringList{"试题练习", "id=\"preview-101\"",
                                              "looking forward to"}
                               << QStringList();
    QTest::newRow("search shows the query and what matched")
        << get << QByteArray("/quillnet/search.html?q=%E7%9B%B8%E5%8F%8D%E6%95%B0") << 200 << kHtml
        << QStringList{"id=\"search-query\">相反数<", "id=\"question-101\"", "共找到 1 道"}
        << QStringList{"id=\"question-102\""};
    QTest::newRow("search escapes the query")
        << get << QByteArray("/quillnet/search.html?q=%3Cscript%3Ealert(1)%3C%2Fscript%3E") << 200
        << kHtml << QStringList{"&lt;script&gt;alert(1)"} << QStringList{"<script>alert"};
    QTest::newRow("pop-up")
        << get << QByteArray("/quillnet/popup.html") << 200 << kHtml
        << QStringList{"试题预览", "id=\"open-nested\" data-popup=\"/quillnet/answer.html?q=101\"",
                       "class=\"compact\""}
        << QStringList();
    QTest::newRow("pop-up of a question")
        << get << QByteArray("/quillnet/popup.html?q=302") << 200 << kHtml
        << QStringList{"电磁感应", "answer.html?q=302"} << QStringList();
    QTest::newRow("question detail")
        << get << QByteArray("/quillnet/detail.html?q=302") << 200 << kHtml
        << QStringList{"试题详情",
                       "id=\"detail-form\"",
                       "<textarea name=\"analysis\"",
                       "id=\"detail-points\"",
                       "id=\"detail-facts\"",
                       "发电机",
                       "class=\"compact\""}
        << QStringList();
    QTest::newRow("unknown question detail")
        << get << QByteArray("/quillnet/detail.html?q=9999") << 404 << kHtml
        << QStringList{"页面不存在"} << QStringList();
    QTest::newRow("question details in turn")
        << get << QByteArray("/quillnet/detail-batch.html?n=50") << 200 << kHtml
        << QStringList{"id=\"open-details\"", "data-details=\"50\""} << QStringList{};
    QTest::newRow("nested pop-up") << get << QByteArray("/quillnet/answer.html?q=302") << 200
                                   << kHtml << QStringList{"答案解析", "发电机"} << QStringList();
    QTest::newRow("print page") << get << QByteArray("/quillnet/print.html") << 200 << kHtml
                                << QStringList{"id=\"print-button\" data-action=\"print\"",
                                               "七年级数学上册期中质量检测"}
                                << QStringList();
    QTest::newRow("script") << get << QByteArray("/quillnet/js/site.js") << 200
                            << QByteArray("text/javascript; charset=utf-8")
                            << QStringList{"window.open(", "window.print()"} << QStringList();
    QTest::newRow("style sheet") << get << QByteArray("/quillnet/css/site.css") << 200
                                 << QByteArray("text/css; charset=utf-8")
                                 << QStringList{"@media print"} << QStringList();
    QTest::newRow("logo") << get << QByteArray("/quillnet/img/logo.svg") << 200
                          << QByteArray("image/svg+xml") << QStringList{"<svg"} << QStringList();
    QTest::newRow("login form")
        << get << QByteArray("/quillnet/login.html") << 200 << kHtml
        << QStringList{"id=\"login-form\" action=\"/quillnet/login\" method=\"post\"",
                       "name=\"username\"", "name=\"password\""}
        << QStringList();
    QTest::newRow("scan page") << get << QByteArray("/") << 200 << kHtml
                               << QStringList{"扫码查询", "id=\"scan-form\""} << QStringList();
    QTest::newRow("scan result") << get << QByteArray("/?code=LY20240802") << 200 << kHtml
                                 << QStringList{"id=\"scan-found\"",
                                                "八年级语文上册第一单元（新闻）检测卷"}
                                 << QStringList();
    QTest::newRow("scan result of a bare code")
        << get << QByteArray("/?LY20240802") << 200 << kHtml
        << QStringList{"八年级语文上册第一单元（新闻）检测卷"} << QStringList();
    QTest::newRow("scan of an unknown code")
        << get << QByteArray("/?code=NO-SUCH-CODE") << 200 << kHtml
        << QStringList{"id=\"scan-missing\"", "NO-SUCH-CODE"} << QStringList();
    QTest::newRow("admin login form")
        << get << QByteArray("/upload3/admin/index.php?route=common/login") << 200 << kHtml
        << QStringList{"后台管理登录", "id=\"admin-login-form\""} << QStringList{"admin-result"};
    QTest::newRow("start page links the new services")
        << get << QByteArray("/quillnet/") << 200 << kHtml
        << QStringList{"id=\"link-answers\" href=\"/quillnet/download/answers.pdf\"",
                       "id=\"link-upload\" href=\"/quillnet/upload.html\"",
                       "id=\"link-exam\" href=\"/quillnet/exam.html\"",
                       "id=\"link-notice\" href=\"/quillnet/notice.html\"",
                       "id=\"link-teacher\" href=\"/quillnet/teacher/\""}
        << QStringList();
    QTest::newRow("answers download")
        << get << QByteArray("/quillnet/download/answers.pdf") << 200
        << QByteArray("application/pdf") << QStringList{"%PDF-1.4"} << QStringList();
    QTest::newRow("paper links its answers")
        << get << QByteArray("/quillnet/paper.html?id=1") << 200 << kHtml
        << QStringList{"id=\"paper-answers\" href=\"/quillnet/download/answers.pdf\""}
        << QStringList();
    QTest::newRow("upload form")
        << get << QByteArray("/quillnet/upload.html") << 200 << kHtml
        << QStringList{"上传试卷",
                       "id=\"upload-form\" action=\"/quillnet/upload\" method=\"post\" "
                       "enctype=\"multipart/form-data\"",
                       "type=\"file\" id=\"upload-file\" name=\"paper\""}
        << QStringList{"upload-error"};
    QTest::newRow("upload of a plain form")
        << QByteArray("POST") << QByteArray("/quillnet/upload") << 400 << kHtml
        << QStringList{"id=\"upload-error\""} << QStringList();
    QTest::newRow("upload only takes POST")
        << get << QByteArray("/quillnet/upload") << 405 << kHtml << QStringList() << QStringList();
    QTest::newRow("teacher back office without a login")
        << get << QByteArray("/quillnet/teacher/") << 401 << kHtml
        << QStringList{"需要登录", "id=\"teacher-denied\"", "用户名 teacher，密码 demo"}
        << QStringList{"id=\"teacher-user\""};
    QTest::newRow("online quiz")
        << get << QByteArray("/quillnet/exam.html") << 200 << kHtml
        << QStringList{"在线测验", "id=\"exam-form\" action=\"/quillnet/exam\" method=\"post\"",
                       "data-confirm=\"确定交卷吗？交卷后将不能修改答案。\"",
                       "data-prompt-field=\"student\"", "name=\"q101\" value=\"B\""}
        << QStringList{"name=\"q103\""};
    QTest::newRow("quiz handed in")
        << QByteArray("POST") << QByteArray("/quillnet/exam") << 200 << kHtml
        << QStringList{"交卷成功", "id=\"exam-score\">0 / 8 分<", "data-alert="} << QStringList();
    QTest::newRow("question editor guards its draft")
        << get << QByteArray("/quillnet/compose.html") << 200 << kHtml
        << QStringList{"编写试题",
                       "id=\"compose-form\" action=\"/quillnet/compose\" "
                       "method=\"post\" data-unsaved",
                       "id=\"compose-stem\" name=\"stem\""}
        << QStringList();
    QTest::newRow("draft saved") << QByteArray("POST") << QByteArray("/quillnet/compose") << 200
                                 << kHtml << QStringList{"草稿已保存", "id=\"composed-stem\""}
                                 << QStringList();
    QTest::newRow("exam reminders")
        << get << QByteArray("/quillnet/notice.html") << 200 << kHtml
        << QStringList{"考试提醒", "data-permission=\"notifications\"",
                       "data-permission=\"geolocation\"", "data-permission=\"camera\""}
        << QStringList();
    QTest::newRow("script asks before handing in")
        << get << QByteArray("/quillnet/js/site.js") << 200
        << QByteArray("text/javascript; charset=utf-8")
        << QStringList{"window.confirm(",     "window.prompt(",
                       "window.alert(",       "Notification.requestPermission(",
                       "getCurrentPosition(", "getUserMedia("}
        << QStringList();
    QTest::newRow("unknown page") << get << QByteArray("/quillnet/missing.html") << 404 << kHtml
                                  << QStringList{"澜屿题库", "页面不存在", "/quillnet/missing.html"}
                                  << QStringList();
    QTest::newRow("unknown page outside the site")
        << get << QByteArray("/robots.txt") << 404 << kHtml << QStringList{"页面不存在"}
        << QStringList();
    QTest::newRow("templates are not files of the site")
        << get << QByteArray("/quillnet/pages/index.html") << 404 << kHtml
        << QStringList{"页面不存在"} << QStringList();
    QTest::newRow("echo only takes POST") << get << QByteArray("/quillnet/echo") << 405 << kHtml
                                          << QStringList{"请求方式不支持"} << QStringList();
    QTest::newRow("login only takes POST")
        << get << QByteArray("/quillnet/login") << 405 << kHtml << QStringList() << QStringList();
    QTest::newRow("pages do not take POST")
        << QByteArray("POST") << QByteArray("/quillnet/papers.html") << 405 << kHtml
        << QStringList() << QStringList();
}

void TestDemoServer::routes() {
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    HttpReply reply;
    QVERIFY(send(&reply, m_port, method, target, method == "POST" ? "a=1" : "",
                 {{"Content-Type", kForm}}));
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.header("Content-Type"), contentType);
    const QString text = reply.text();
    for (const QString& expected : present)
        QVERIFY2(text.contains(expected), qPrintable("missing: " + expected));
    for (const QString& unexpected : absent)
        QVERIFY2(!text.contains(unexpected), qPrintable("unexpected: " + unexpected));
    if (contentType == kHtml)
        QVERIFY2(!text.contains("{{"), "a template placeholder was left unfilled");
}

void TestDemoServer::redirectsTheBareSiteFolder() {
    HttpReply reply;
    QVERIFY(send(&reply, m_port, "GET", "/quillnet?from=bookmark"));
    QCOMPARE(reply.status, 301);
    QCOMPARE(reply.header("Location"), QByteArray("/quillnet/?from=bookmark"));
}

void TestDemoServer::headAnswersWithoutBody() {
    HttpReply page;
    QVERIFY(send(&page, m_port, "GET", "/quillnet/"));

    // A second request on the same connection marks where the answer to HEAD ended.
    RawConnection connection(m_port);
    QVERIFY(connection.exchange("HEAD /quillnet/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                                [](const QByteArray& got) { return got.contains("\r\n\r\n"); }));
    QVERIFY(connection.exchange("GET /quillnet/whoami HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                                [](const QByteArray& got) { return got.endsWith("游客"); }));

    const QByteArray& answer = connection.received;
    const qsizetype headEnd = answer.indexOf("\r\n\r\n") + 4;
    const QByteArray head = answer.left(headEnd);
    QVERIFY2(head.startsWith("HTTP/1.1 200"), head.constData());
    // Header names are case-insensitive; Qt HTTP Server writes them lower-case from 6.8 on.
    QVERIFY2(head.toLower().contains("\r\ncontent-length: " + QByteArray::number(page.body.size()) +
                                     "\r\n"),
             head.constData());
    QVERIFY2(answer.mid(headEnd).startsWith("HTTP/1.1 200"), answer.constData());
}

void TestDemoServer::staysInsideAssetFolders_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("dot segments") << QByteArray("/quillnet/css/../js/site.js");
    QTest::newRow("encoded dot segments") << QByteArray("/quillnet/css/%2E%2E/js/site.js");
}

void TestDemoServer::staysInsideAssetFolders() {
    QFETCH(QByteArray, target);
    RawConnection connection(m_port);
    QVERIFY(connection.exchange("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                                isCompleteAnswer));
    QVERIFY2(connection.received.startsWith("HTTP/1.1 404"), connection.received.constData());
    QCOMPARE(m_server.requests().size(), 1);
    QVERIFY2(m_server.requests().first().path.contains(".."), "the path arrived tidied up");
}

void TestDemoServer::downloadIsAnAttachmentWithTheFileBytes() {
    QFile file(":/demo/site/download/paper.doc");
    QVERIFY2(file.open(QIODevice::ReadOnly), "the site's files are not linked in");
    const QByteArray expected = file.readAll();
    QVERIFY(expected.startsWith("{\\rtf1"));

    HttpReply reply;
    QVERIFY(send(&reply, m_port, "GET", "/quillnet/download/paper.doc"));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.header("Content-Type"), QByteArray("application/msword"));
    QCOMPARE(reply.header("Content-Disposition"), QByteArray("attachment; filename=\"paper.doc\""));
    QCOMPARE(reply.body, expected);
}

void TestDemoServer::recordsPathAndQuery_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");

    QTest::newRow("no query") << QByteArray("/quillnet/papers.html")
                              << QString("/quillnet/papers.html") << QString("");
    QTest::newRow("empty query") << QByteArray("/quillnet/papers.html?")
                                 << QString("/quillnet/papers.html") << QString("");
    QTest::newRow("path is decoded") << QByteArray("/quillnet/%E8%AF%95%E5%8D%B7%20%E4%B8%80.html")
                                     << QString("/quillnet/试卷 一.html") << QString("");
    QTest::newRow("query stays encoded")
        << QByteArray("/quillnet/search.html?q=%E7%9B%B8+%E5%8F%8D&sign=%2B%26%3D&empty=")
        << QString("/quillnet/search.html")
        << QString("q=%E7%9B%B8+%E5%8F%8D&sign=%2B%26%3D&empty=");
}

void TestDemoServer::recordsPathAndQuery() {
    QFETCH(QByteArray, target);
    QFETCH(QString, path);
    QFETCH(QString, query);

    HttpReply reply;
    QVERIFY(send(&reply, m_port, "GET", target));
    QCOMPARE(m_server.requests().size(), 1);
    const RecordedRequest& recorded = m_server.requests().first();
    QCOMPARE(recorded.method, QByteArray("GET"));
    QCOMPARE(recorded.path, path);
    QCOMPARE(recorded.query, query);
    QVERIFY(recorded.body.isEmpty());
}

void TestDemoServer::recordsPostExactly() {
    QList<RecordedRequest> signalled;
    connect(&m_server, &DemoServer::requestReceived, this,
            [&](const RecordedRequest& request) { signalled.append(request); });

    const char raw[] = "name=%D5%C5&note=line1\r\nline2\0\xff end";
    const QByteArray body(raw, sizeof(raw) - 1);
    const QByteArray contentType = "text/plain; charset=gbk";
    HttpReply reply;
    QVERIFY(send(&reply, m_port, "POST", "/quillnet/echo?from=test&n=1", body,
                 {{"Content-Type", contentType}, {"X-Tiku-Trace", "abc 123; x=\"y\""}}));
    disconnect(&m_server, &DemoServer::requestReceived, this, nullptr);

    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.header("Content-Type"), kText);
    QCOMPARE(reply.body, "Content-Type: " + contentType + "\n\n" + body);

    QCOMPARE(m_server.requests().size(), 1);
    const RecordedRequest& recorded = m_server.requests().first();
    QCOMPARE(recorded.method, QByteArray("POST"));
    QCOMPARE(recorded.path, QString("/quillnet/echo"));
    QCOMPARE(recorded.query, QString("from=test&n=1"));
    QCOMPARE(recorded.body, body);
    QCOMPARE(recorded.header("content-type"), contentType);
    QCOMPARE(recorded.header("x-tiku-trace"), QByteArray("abc 123; x=\"y\""));
    QCOMPARE(recorded.header("Content-Length"), QByteArray::number(body.size()));
    QVERIFY(recorded.header("X-Not-Sent").isNull());
    QCOMPARE(recorded.localPort, m_port);

    QCOMPARE(signalled.size(), 1);
    QCOMPARE(signalled.first().body, body);
    QCOMPARE(signalled.first().path, recorded.path);
}

void TestDemoServer::listensOnTwoPorts() {
    DemoServer server;
    const quint16 site = server.listen();
    QVERIFY2(site != 0, qPrintable(server.errorString()));
    const quint16 admin = server.listen();
    QVERIFY2(admin != 0, qPrintable(server.errorString()));
    QVERIFY(site != admin);
    QCOMPARE(server.ports(), (QList<quint16>{site, admin}));
    QCOMPARE(server.hostAndPort(), "127.0.0.1:" + QString::number(site));

    HttpReply adminReply;
    QVERIFY(send(&adminReply, admin, "POST", "/upload3/admin/index.php?route=common/login",
                 "username=admin&password=x", {{"Content-Type", kForm}}));
    QCOMPARE(adminReply.status, 200);
    HttpReply siteReply;
    QVERIFY(send(&siteReply, site, "GET", "/quillnet/"));
    QCOMPARE(siteReply.status, 200);

    QCOMPARE(server.requests().size(), 2);
    QCOMPARE(server.requests().at(0).localPort, admin);
    QCOMPARE(server.requests().at(0).path, QString("/upload3/admin/index.php"));
    QCOMPARE(server.requests().at(1).localPort, site);
    QVERIFY2(m_server.requests().isEmpty(), "another server recorded the requests");
}

void TestDemoServer::reportsAPortInUse() {
    DemoServer server;
    QCOMPARE(server.listen(m_port), quint16(0));
    QVERIFY2(server.errorString().contains(QString::number(m_port)),
             qPrintable(server.errorString()));
    QVERIFY(server.ports().isEmpty());
    QVERIFY(server.hostAndPort().isEmpty());
}

void TestDemoServer::loginSetsPersistentAndSessionCookies() {
    HttpReply reply;
    QVERIFY(send(&reply, m_port, "POST", "/quillnet/login",
                 "username=%E5%BC%A0%E8%80%81%E5%B8%88&password=s3cret-pass",
                 {{"Content-Type", kForm}}));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.header("Content-Type"), kHtml);
    QVERIFY(reply.text().contains("id=\"welcome-user\">张老师<"));
    QVERIFY(reply.text().contains("id=\"user-name\">张老师<"));
    QVERIFY(!reply.text().contains("s3cret-pass"));
    QCOMPARE(reply.setCookies().size(), 2);

    const QByteArray userLine = setCookieLine(reply, "tiku_user");
    QVERIFY2(userLine.contains("; Max-Age="), userLine.constData());
    const QList<QNetworkCookie> user = QNetworkCookie::parseCookies(userLine);
    QCOMPARE(user.size(), 1);
    QVERIFY(!user.first().isSessionCookie());
    QVERIFY(user.first().expirationDate() > QDateTime::currentDateTime().addDays(1));
    QCOMPARE(user.first().path(), QString("/"));

    const QByteArray sessionLine = setCookieLine(reply, "tiku_session");
    QVERIFY2(!sessionLine.contains("Max-Age") && !sessionLine.contains("Expires"),
             sessionLine.constData());
    const QList<QNetworkCookie> session = QNetworkCookie::parseCookies(sessionLine);
    QCOMPARE(session.size(), 1);
    QVERIFY(session.first().isSessionCookie());
    QVERIFY(!session.first().value().isEmpty());
    QCOMPARE(session.first().path(), QString("/"));
}

void TestDemoServer::loginWithoutNameSetsNoCookie() {
    HttpReply reply;
    QVERIFY(send(&reply, m_port, "POST", "/quillnet/login", "username=+&password=x",
                 {{"Content-Type", kForm}}));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.text().contains("id=\"login-error\""));
    QVERIFY(reply.setCookies().isEmpty());
}

void TestDemoServer::loginCookieNamesTheUserAgain() {
    HttpReply login;
    QVERIFY(send(&login, m_port, "POST", "/quillnet/login",
                 "username=%E7%8E%8B+%E8%80%81%E5%B8%88%3B%3D&password=x",
                 {{"Content-Type", kForm}}));
    const QList<QNetworkCookie> user =
        QNetworkCookie::parseCookies(setCookieLine(login, "tiku_user"));
    const QList<QNetworkCookie> session =
        QNetworkCookie::parseCookies(setCookieLine(login, "tiku_session"));
    QCOMPARE(user.size(), 1);
    QCOMPARE(session.size(), 1);
    // What a browser would send back: the cookies' name=value pairs.
    const QByteArray cookies = user.first().toRawForm(QNetworkCookie::NameAndValueOnly) + "; " +
                               session.first().toRawForm(QNetworkCookie::NameAndValueOnly);

    HttpReply whoami;
    QVERIFY(send(&whoami, m_port, "GET", "/quillnet/whoami", {}, {{"Cookie", cookies}}));
    QCOMPARE(whoami.text(), QString("王 老师;="));
    HttpReply sessionInfo;
    QVERIFY(send(&sessionInfo, m_port, "GET", "/quillnet/session", {}, {{"Cookie", cookies}}));
    QCOMPARE(sessionInfo.body, session.first().value());
    HttpReply popup;
    QVERIFY(send(&popup, m_port, "GET", "/quillnet/popup.html", {}, {{"Cookie", cookies}}));
    QVERIFY(popup.text().contains("id=\"user-name\">王 老师;=<"));
}

void TestDemoServer::whoami_data() {
    QTest::addColumn<QByteArray>("cookie");
    QTest::addColumn<QString>("user");

    QTest::newRow("no cookie") << QByteArray() << QString("游客");
    QTest::newRow("plain name") << QByteArray("tiku_user=wang") << QString("wang");
    QTest::newRow("encoded name among other cookies")
        << QByteArray("theme=dark; tiku_user=%E6%9D%8E%E8%80%81%E5%B8%88; tiku_session=s1")
        << QString("李老师");
    QTest::newRow("quoted value") << QByteArray("tiku_user=\"liu\"") << QString("liu");
    QTest::newRow("empty value") << QByteArray("tiku_user=") << QString("游客");
    QTest::newRow("only the session") << QByteArray("tiku_session=s1") << QString("游客");
    QTest::newRow("similar names do not count")
        << QByteArray("xtiku_user=zhao; tiku_user_old=qian") << QString("游客");
}

void TestDemoServer::whoami() {
    QFETCH(QByteArray, cookie);
    QFETCH(QString, user);

    HttpReply reply;
    QVERIFY(send(&reply, m_port, "GET", "/quillnet/whoami", {},
                 cookie.isNull() ? HeaderList() : HeaderList{{"Cookie", cookie}}));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.header("Content-Type"), kText);
    QCOMPARE(reply.text(), user);
}

void TestDemoServer::logoutExpiresBothCookies() {
    HttpReply reply;
    QVERIFY(send(&reply, m_port, "GET", "/quillnet/logout", {},
                 {{"Cookie", "tiku_user=wang; tiku_session=s1"}}));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.text().contains("id=\"user-login\""));
    for (const QByteArray& name : {QByteArray("tiku_user"), QByteArray("tiku_session")}) {
        const QByteArray line = setCookieLine(reply, name);
        QVERIFY2(line.contains("Max-Age=0"), name.constData());
    }
}

void TestDemoServer::adminLogin_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("fields");

    QTest::newRow("name and password")
        << QByteArray("username=admin&password=pw-123456") << QString("admin") << QString("已填写")
        << QString("username、password");
    QTest::newRow("GBK submit button")
        << QByteArray("username=admin%E7%8E%8B&password=pw-123456&Submit=%B5%C7+%C2%BC")
        << QString("admin王") << QString("已填写") << QString("username、password、Submit");
    QTest::newRow("Latin-1 name")
        << QByteArray("username=Jos%E9+M%FCller&password=pw-123456&Submit=%B5%C7+%C2%BC")
        << QString("José Müller") << QString("已填写") << QString("username、password、Submit");
    QTest::newRow("empty password")
        << QByteArray("username=teacher&password=") << QString("teacher") << QString("未填写")
        << QString("username、password");
    QTest::newRow("no name") << QByteArray("password=pw-123456") << QString("（未填写）")
                             << QString("已填写") << QString("password");
    QTest::newRow("markup in the name")
        << QByteArray("username=%3Cb%3Ex%3C%2Fb%3E&password=pw-123456")
        << QString("&lt;b&gt;x&lt;/b&gt;") << QString("已填写") << QString("username、password");
}

void TestDemoServer::adminLogin() {
    QFETCH(QByteArray, body);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, fields);

    HttpReply reply;
    QVERIFY(send(&reply, m_port, "POST", "/upload3/admin/index.php?route=common/login", body,
                 {{"Content-Type", kForm}}));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.header("Content-Type"), kHtml);
    const QString text = reply.text();
    QVERIFY(text.contains("后台管理登录"));
    QVERIFY2(text.contains("id=\"admin-received-user\">" + user + "<"), qPrintable(text));
    QVERIFY(text.contains("id=\"admin-received-password\">" + password + "<"));
    QVERIFY(text.contains("id=\"admin-received-fields\">" + fields + "<"));
    QVERIFY2(!text.contains("pw-123456"), "the password was echoed");
}

QTEST_GUILESS_MAIN(TestDemoServer)
#include "tst_demoserver.moc"
