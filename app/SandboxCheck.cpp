// SPDX-License-Identifier: MIT
#include "app/SandboxCheck.h"

#include "app/Application.h"

#include <QMessageBox>
#include <QTextStream>
#include <unistd.h>

bool sandboxCanRun() {
    // Set at all, the engine takes it as switched off, whatever the value.
    if (::geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    const QString message = QStringLiteral(
        "tiku-shell cannot run as root with the web engine's sandbox, which does not run for "
        "root. Start it as an ordinary user, or, where running as root is meant (a test machine), "
        "with the sandbox switched off: QTWEBENGINE_DISABLE_SANDBOX=1 tiku-shell");
    QTextStream(stderr) << "tiku-shell: " << message << "\n";
    QMessageBox box(QMessageBox::Critical, Application::errorBoxCaption(), message,
                    QMessageBox::Ok);
    box.exec();
    return false;
}
