// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QSslCertificate;

// Whether a certificate names a host, as TLS clients decide it (RFC 6125): its subject
// alternative names only; a host name matches a DNS name case-insensitively, and a wildcard
// ("*.school.edu.cn") stands for exactly one whole left-most label, never across a dot; an IP
// address matches only an IP address entry.
enum class HostNaming {
    Named,
    NotNamed,
    // Wildcards of other forms ("t*.school.edu.cn", "*.cn") or no names at all: engines differ,
    // and whoever asks should go by the engine's own verdict.
    Unsure,
};

// `host` as in a URL: a name (Unicode or ACE) or an address, without brackets.
HostNaming certificateNamesHost(const QSslCertificate& certificate, const QString& host);
