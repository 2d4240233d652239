// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// What the system said went wrong with a file, in the user's words: the C library's texts
// ("No space left on device") are English, or in whatever language its translations give.
namespace SystemReason {

// The Chinese for an errno value (disk full, no permission, read-only, a folder missing, ...);
// empty for one it has no words for.
QString chinese(int errorNumber);

// The Chinese for a system's message as Qt passes it on (QFileDevice::errorString(), the C
// library's text for an errno); `fallback` when it names no reason known here.
QString chineseFor(const QString& systemText, const QString& fallback);

// What keeps `folder` from taking a file of `bytes` bytes, as its state shows it now: missing,
// not a folder, on a read-only disk, not writable, or too little space; empty when none of them.
QString folderProblem(const QString& folder, qint64 bytes);

} // namespace SystemReason
