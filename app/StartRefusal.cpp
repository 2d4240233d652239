// SPDX-License-Identifier: MIT
#include "app/StartRefusal.h"

#include "app/Application.h"

#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

void refuseStart(const QString& message, const QString& detail) {
    QTextStream(stderr) << "tiku-shell: " << message
                        << (detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail))
                        << "\n";
    QMessageBox box(QMessageBox::Warning, Application::errorBoxCaption(), message, QMessageBox::Ok);
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    QTimer::singleShot(kStartRefusalShownMs, &box, &QMessageBox::accept);
    box.exec();
}
