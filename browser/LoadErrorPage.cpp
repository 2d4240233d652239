// SPDX-License-Identifier: MIT
#include "browser/LoadErrorPage.h"

#include "app/DesignedSize.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Chromium's net error codes the causes are told apart by.
enum NetError {
    kAborted = -3,
    kTimedOut = -7,
    kSocketNotConnected = -15,
    kConnectionClosed = -100,
    kConnectionReset = -101,
    kConnectionRefused = -102,
    kConnectionAborted = -103,
    kConnectionFailed = -104,
    kNameNotResolved = -105,
    kInternetDisconnected = -106,
    kAddressUnreachable = -109,
    kConnectionTimedOut = -118,
    kNameResolutionFailed = -137,
    kCertCommonNameInvalid = -200,
    kCertDateInvalid = -201,
    kCertAuthorityInvalid = -202,
    kCertFirst = -299, // the certificate errors run from -200 down to here
    kEmptyResponse = -324,
    kInvalidResponse = -320,
};

const QString kCertificateAdvice =
    QStringLiteral("为了保护您的信息，本程序不会打开这个网站。请联系网站管理员。");

} // namespace

LoadErrorPage::Cause LoadErrorPage::causeOf(int errorCode) {
    switch (errorCode) {
    case kCertDateInvalid:
        return {QStringLiteral("这台电脑的日期或时间不对，或者服务器的证书已过期"),
                QStringLiteral("服务器的证书只在一定日期内有效。请先检查这台电脑的日期和时间"
                               "是否正确，改正后点“重试”；日期无误时，请联系网站管理员更新证书。")};
    case kCertCommonNameInvalid:
        return {QStringLiteral("服务器的证书不属于这个网址"), kCertificateAdvice};
    case kCertAuthorityInvalid:
        return {QStringLiteral("服务器的证书不是受信任的机构签发的"), kCertificateAdvice};
    case kConnectionRefused:
    case kConnectionFailed:
    case kNameNotResolved:
    case kNameResolutionFailed:
    case kInternetDisconnected:
    case kAddressUnreachable:
        return {QStringLiteral("无法连接到服务器"),
                QStringLiteral("请检查网络连接是否正常、网址是否正确，然后点“重试”。")};
    case kTimedOut:
    case kConnectionTimedOut:
    case kConnectionClosed:
    case kConnectionReset:
    case kConnectionAborted:
    case kSocketNotConnected:
    case kEmptyResponse:
    case kInvalidResponse:
        return {QStringLiteral("服务器没有响应"),
                QStringLiteral("服务器可能正忙或暂时停止了服务。请稍后点“重试”。")};
    default:
        break;
    }
    if (errorCode <= kCertCommonNameInvalid && errorCode >= kCertFirst)
        return {QStringLiteral("服务器的证书不可信"), kCertificateAdvice};
    return {QStringLiteral("无法打开此网页"),
            QStringLiteral("出现了错误（错误代码 %1）。请稍后点“重试”。").arg(errorCode)};
}

bool LoadErrorPage::shownFor(int errorCode) {
    return errorCode != 0 && errorCode != kAborted;
}

LoadErrorPage::LoadErrorPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loadErrorPage"));
    setAutoFillBackground(true);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("loadErrorHeading"));
    QFont large = m_heading->font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    large.setBold(true);
    m_heading->setFont(large);
    m_advice = new QLabel(this);
    m_advice->setObjectName(QStringLiteral("loadErrorAdvice"));
    m_address = new QLabel(this);
    m_address->setObjectName(QStringLiteral("loadErrorAddress"));
    for (QLabel* label : {m_heading, m_advice, m_address}) {
        label->setTextFormat(Qt::PlainText); // the address is the page's, not markup
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    m_retry = new QPushButton(QStringLiteral("重试"), this);
    m_retry->setObjectName(QStringLiteral("loadErrorRetry"));
    connect(m_retry, &QPushButton::clicked, this, [this] { emit retryRequested(m_url); });

    auto* layout = new QVBoxLayout(this);
    const int margin = designed(this, 48);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(m_heading);
    layout->addWidget(m_address);
    layout->addWidget(m_advice);
    layout->addWidget(m_retry, 0, Qt::AlignLeft);
    layout->addStretch();
}

void LoadErrorPage::showFailure(const QUrl& url, int errorCode) {
    m_url = url;
    const Cause cause = causeOf(errorCode);
    m_heading->setText(cause.heading);
    m_advice->setText(cause.advice);
    m_address->setText(QStringLiteral("无法打开 %1").arg(url.toDisplayString()));
    show();
}
