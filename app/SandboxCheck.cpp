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
    QTextStream(stderr)
        << "tiku-shell: cannot run as root with the web engine's sandbox, which does not run for "
           "root. Start it as an ordinary user, or, where running as root is meant (a test "
           "machine), with the sandbox switched off: QTWEBENGINE_DISABLE_SANDBOX=1 tiku-shell\n";
    QMessageBox box(QMessageBox::Critical, Application::errorBoxCaption(),
                    QStringLiteral("题库窗口不能以 root 身份运行：网页引擎的沙箱不为 root 运行。\n"
                                   "请以普通用户启动；确需以 root 运行时（例如测试用的机器），"
                                   "请关闭沙箱后启动：QTWEBENGINE_DISABLE_SANDBOX=1 tiku-shell"),
                    QMessageBox::Ok);
    box.exec();
    return false;
}
