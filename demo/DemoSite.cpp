// SPDX-License-Identifier: MIT
#include "demo/DemoSite.h"

#include "demo/AccountPages.h"
#include "demo/CatalogPages.h"
#include "demo/ComposePages.h"
#include "demo/ContactPages.h"
#include "demo/DemoServer.h"
#include "demo/DownloadPages.h"
#include "demo/ExamPages.h"
#include "demo/HostilePages.h"
#include "demo/LinkPages.h"
#include "demo/PrintablePaper.h"
#include "demo/SitePage.h"
#include "demo/TeacherPages.h"
#include "demo/UploadPages.h"

#include <QUrl>

namespace {

enum class Methods { Read, Post, ReadOrPost };

struct Route {
    const char* path;
    Methods methods;
    SiteResponse (*answer)(const RecordedRequest&);
};

SiteResponse echoText(const RecordedRequest& request) {
    SiteResponse response = SiteResponse::text(QString());
    response.body = "Content-Type: " + request.header("Content-Type") + "\n\n" + request.body;
    return response;
}

SiteResponse downloadPaper(const RecordedRequest&) {
    return {200,
            "application/msword",
            {{"Content-Disposition", "attachment; filename=\"paper.doc\""}},
            siteFile(QStringLiteral("download/paper.doc"))};
}

// The answer key as a PDF, saved under its Chinese name (filename*), with a plain fallback name.
SiteResponse downloadAnswers(const RecordedRequest&) {
    return {200,
            "application/pdf",
            {{"Content-Disposition",
              "attachment; filename=\"answers.pdf\"; filename*=UTF-8''" +
                  QUrl::toPercentEncoding(QStringLiteral("七年级数学期中答案.pdf"))}},
            siteFile(QStringLiteral("download/answers.pdf"))};
}

// The site's usage beacon (sent by every page once loaded and when it is left, and by the
// reminder page with what the browser allowed): recorded, nothing to answer.
SiteResponse loadBeacon(const RecordedRequest&) {
    return {204, "text/plain", {}, {}};
}

SiteResponse redirectToStart(const RecordedRequest& request) {
    QByteArray location = "/quillnet/";
    if (!request.query.isEmpty())
        location += '?' + request.query.toUtf8();
    SiteResponse response = SiteResponse::html(QString(), 301);
    response.headers.append({"Location", location});
    return response;
}

const Route routes[] = {
    {"/", Methods::Read, scanPage},
    {"/quillnet", Methods::Read, redirectToStart},
    {"/quillnet/", Methods::Read, startPage},
    {"/quillnet/index.html", Methods::Read, startPage},
    {"/quillnet/papers.html", Methods::Read, paperListPage},
    {"/quillnet/paper.html", Methods::Read, paperPage},
    {"/quillnet/questions.html", Methods::Read, questionListPage},
    {"/quillnet/search.html", Methods::Read, searchPage},
    {"/quillnet/popup.html", Methods::Read, previewPopup},
    {"/quillnet/answer.html", Methods::Read, answerPopup},
    {"/quillnet/detail.html", Methods::Read, detailPopup},
    {"/quillnet/print.html", Methods::Read, printPage},
    {"/quillnet/exam-paper.html", Methods::Read, printablePaperPage},
    {"/quillnet/paper-sheet.css", Methods::Read, paperSheet},
    {"/quillnet/login.html", Methods::Read, loginPage},
    {"/quillnet/login", Methods::Post, loginSubmit},
    {"/quillnet/logout", Methods::Read, logoutPage},
    {"/quillnet/whoami", Methods::Read, whoamiText},
    {"/quillnet/session", Methods::Read, sessionText},
    {"/quillnet/echo", Methods::Post, echoText},
    {"/quillnet/batch.html", Methods::Read, batchPreviewPage},
    {"/quillnet/detail-batch.html", Methods::Read, detailBatchPage},
    {"/quillnet/beacon", Methods::ReadOrPost, loadBeacon},
    {"/quillnet/download/paper.doc", Methods::Read, downloadPaper},
    {"/quillnet/download/answers.pdf", Methods::Read, downloadAnswers},
    {"/quillnet/dl/file", Methods::Read, namedDownload},
    {"/quillnet/dl/page.html", Methods::Read, downloadOffersPage},
    {"/quillnet/links.html", Methods::Read, linkTargetsPage},
    {"/quillnet/link-frame.html", Methods::Read, linkFramePage},
    {"/quillnet/upload.html", Methods::Read, uploadPage},
    {"/quillnet/upload", Methods::Post, uploadSubmit},
    {"/quillnet/teacher/", Methods::Read, teacherPage},
    {"/quillnet/exam.html", Methods::Read, examPage},
    {"/quillnet/exam", Methods::Post, examSubmit},
    {"/quillnet/notice.html", Methods::Read, noticePage},
    {"/quillnet/compose.html", Methods::Read, composePage},
    {"/quillnet/compose", Methods::Post, composeSubmit},
    {"/quillnet/runaway.html", Methods::Read, runawayPage},
    {"/quillnet/contact.html", Methods::Read, contactPage},
    {"/quillnet/print-trap.html", Methods::Read, printTrapPage},
    {"/upload3/admin/index.php", Methods::ReadOrPost, adminLoginPage},
};

// Folders of the site served as they are.
const char* const assetFolders[] = {"css/", "js/", "img/"};

QByteArray assetType(const QString& path) {
    if (path.endsWith(QLatin1String(".css")))
        return "text/css; charset=utf-8";
    if (path.endsWith(QLatin1String(".js")))
        return "text/javascript; charset=utf-8";
    if (path.endsWith(QLatin1String(".svg")))
        return "image/svg+xml";
    if (path.endsWith(QLatin1String(".png")))
        return "image/png";
    return "application/octet-stream";
}

bool allows(Methods methods, const QByteArray& method) {
    const bool read = method == "GET" || method == "HEAD";
    switch (methods) {
    case Methods::Read:
        return read;
    case Methods::Post:
        return method == "POST";
    case Methods::ReadOrPost:
        return read || method == "POST";
    }
    return false;
}

QByteArray allowHeader(Methods methods) {
    switch (methods) {
    case Methods::Read:
        return "GET, HEAD";
    case Methods::Post:
        return "POST";
    case Methods::ReadOrPost:
        return "GET, HEAD, POST";
    }
    return {};
}

} // namespace

SiteResponse answerSiteRequest(const RecordedRequest& request) {
    for (const Route& route : routes) {
        if (request.path != QLatin1String(route.path))
            continue;
        if (!allows(route.methods, request.method))
            return methodNotAllowedPage(request, allowHeader(route.methods));
        return route.answer(request);
    }

    const QString sitePrefix = QStringLiteral("/quillnet/");
    for (const char* folder : assetFolders) {
        const QString prefix = sitePrefix + QLatin1String(folder);
        if (!request.path.startsWith(prefix) || request.path.size() == prefix.size())
            continue;
        if (!allows(Methods::Read, request.method))
            return methodNotAllowedPage(request, allowHeader(Methods::Read));
        const QString file = request.path.mid(sitePrefix.size());
        const QByteArray content = siteFile(file);
        if (!content.isNull())
            return {200, assetType(file), {}, content};
    }
    return notFoundPage(request);
}
