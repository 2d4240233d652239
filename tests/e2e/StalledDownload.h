// SPDX-License-Identifier: MIT
#pragma once

#include "ScriptedDialogs.h"
#include "StallingServer.h"

#include <QTemporaryDir>

// A download the stalling server serves, which the user saves (the shell's dialogs answered by
// the test) as `fileName` in a folder of the test's own.
struct StalledDownload {
    StalledDownload(StallingServer::Then then, qsizetype announced, qsizetype sent,
                    const QString& fileName)
        : server(then, announced, sent) {
        dialogs.savePath = folder.filePath(fileName);
    }

    StallingServer server;
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
};
