// SPDX-License-Identifier: MIT
#include "browser/CertificateNames.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QUrl>

namespace {

// Lower case, in ACE, without the root's trailing dot.
QString comparable(const QString& name) {
    QString ace = QString::fromLatin1(QUrl::toAce(name));
    if (ace.isEmpty())
        ace = name;
    ace = ace.toLower();
    if (ace.endsWith(QLatin1Char('.')))
        ace.chop(1);
    return ace;
}

HostNaming namesHostName(const QString& presented, const QString& host) {
    QString name = presented.toLower();
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (!name.contains(QLatin1Char('*')))
        return comparable(name) == host ? HostNaming::Named : HostNaming::NotNamed;
    const QString parent = name.mid(2);
    if (!name.startsWith(QLatin1String("*.")) || parent.contains(QLatin1Char('*')) ||
        !parent.contains(QLatin1Char('.')))
        return HostNaming::Unsure;
    const qsizetype dot = host.indexOf(QLatin1Char('.'));
    return dot > 0 && host.mid(dot + 1) == comparable(parent) ? HostNaming::Named
                                                              : HostNaming::NotNamed;
}

} // namespace

HostNaming certificateNamesHost(const QSslCertificate& certificate, const QString& host) {
    const QHostAddress address(host);
    const QString name = comparable(host);
    const auto names = certificate.subjectAlternativeNames();
    bool unsure = names.isEmpty();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        HostNaming naming = HostNaming::NotNamed;
        if (it.key() == QSsl::IpAddressEntry)
            naming = !address.isNull() && QHostAddress(it.value()) == address
                         ? HostNaming::Named
                         : HostNaming::NotNamed;
        else if (it.key() == QSsl::DnsEntry && address.isNull())
            naming = namesHostName(it.value(), name);
        if (naming == HostNaming::Named)
            return naming;
        unsure = unsure || naming == HostNaming::Unsure;
    }
    return unsure ? HostNaming::Unsure : HostNaming::NotNamed;
}
