// SPDX-License-Identifier: MIT
// tiku-demo-screenshot FILE: saves what the X display in DISPLAY shows as a PNG file, so that
// scripts/run-demo.sh can show a newcomer on a machine without a screen what the shell shows.

#include "app/EngineEnvironment.h"
#include "app/EngineQuiet.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tiku-demo-screenshot FILE.png\n");
        return 2;
    }
    EngineEnvironment::useUtf8CharacterType();
    qputenv("QT_QPA_PLATFORM", "xcb");
    EngineQuiet::quietQtMessages(); // no word about XDG_RUNTIME_DIR
    QGuiApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    // Window 0: the whole screen, as the X server has it.
    if (!QGuiApplication::primaryScreen()->grabWindow(0).save(path, "PNG")) {
        std::fprintf(stderr, "tiku-demo-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
