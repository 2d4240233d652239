// SPDX-License-Identifier: MIT
#include "app/Application.h"
#include "app/ShellError.h"
#include "browser/SceneRenderer.h"
#include "config/DisplaySettings.h"
#include "config/ServerSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes a settings file holding `display` (the lines of its [display] group; none when empty).
QString writeSettings(const QTemporaryDir& dir, const QByteArray& display) {
    const QString path = dir.filePath(QStringLiteral("tiku-shell.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("[server]\nstart_host=qb.test\n");
    if (!display.isEmpty())
        file.write("[display]\n" + display + "\n");
    return path;
}

} // namespace

class TestSceneRenderer : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void refusesAnUnknownRenderer_data();
    void refusesAnUnknownRenderer();
    void aBadSettingAtStartIsReportedAndAutoChosen();
    void softwareDrawingLeavesTheWindowSystemsOpenGlAlone_data();
    void softwareDrawingLeavesTheWindowSystemsOpenGlAlone();
    void anUnreadableFileIsLeftToTheServerSettings_data();
    void anUnreadableFileIsLeftToTheServerSettings();
};

void TestSceneRenderer::choice_data() {
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("gpuDevice");
    QTest::addColumn<QString>("glRenderer");
    QTest::addColumn<SceneRenderer>("expected");
    QTest::addColumn<bool>("probed");

    const auto gl = SceneRenderer::Gl;
    const auto software = SceneRenderer::Software;
    const QByteArray unset;
    const QByteArray autoChoice("renderer=auto");
    const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
    const QString nvidia = QStringLiteral("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2");
    QTest::newRow("unset, llvmpipe") << unset << true << llvmpipe << software << true;
    QTest::newRow("auto, llvmpipe") << autoChoice << true << llvmpipe << software << true;
    QTest::newRow("auto, softpipe") << autoChoice << true << "softpipe" << software << true;
    QTest::newRow("auto, classic swrast")
        << autoChoice << true << "Software Rasterizer" << software << true;
    QTest::newRow("auto, SwiftShader")
        << autoChoice << true << "Google SwiftShader" << software << true;
    QTest::newRow("auto, Windows without a driver")
        << autoChoice << true << "GDI Generic" << software << true;
    QTest::newRow("unset, Intel") << unset << true << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"
                                  << gl << true;
    QTest::newRow("auto, NVIDIA") << autoChoice << true << nvidia << gl << true;
    // LLVM compiles shaders for this hardware driver too: only llvmpipe is the CPU.
    QTest::newRow("auto, radeonsi built with LLVM")
        << autoChoice << true
        << "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)" << gl
        << true;
    QTest::newRow("auto, no OpenGL at all keeps OpenGL") << autoChoice << true << "" << gl << true;
    // No device a hardware driver could use: OpenGL there would be a software rasteriser.
    QTest::newRow("unset, no graphics device") << unset << false << "" << software << false;
    QTest::newRow("auto, no graphics device") << autoChoice << false << nvidia << software << false;
    QTest::newRow("gl, no graphics device")
        << QByteArray("renderer=gl") << false << llvmpipe << gl << false;
    QTest::newRow("gl on llvmpipe") << QByteArray("renderer=gl") << true << llvmpipe << gl << false;
    QTest::newRow("software on NVIDIA")
        << QByteArray("renderer=software") << true << nvidia << software << false;
    QTest::newRow("capitals and spaces")
        << QByteArray("renderer = Software ") << true << nvidia << software << false;
}

void TestSceneRenderer::choice() {
    QFETCH(QByteArray, display);
    QFETCH(bool, gpuDevice);
    QFETCH(QString, glRenderer);
    QFETCH(SceneRenderer, expected);
    QFETCH(bool, probed);
    QTemporaryDir dir;
    const DisplaySettings settings(writeSettings(dir, display));
    int probes = 0;
    const SceneRenderer chosen = chooseSceneRenderer(settings.renderer(), gpuDevice, [&] {
        ++probes;
        return glRenderer;
    });
    QCOMPARE(chosen, expected);
    QCOMPARE(probes, probed ? 1 : 0);
}

void TestSceneRenderer::refusesAnUnknownRenderer_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("another API") << QByteArray("vulkan");
    QTest::newRow("a near miss") << QByteArray("opengl");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("two values") << QByteArray("gl software");
}

void TestSceneRenderer::refusesAnUnknownRenderer() {
    QFETCH(QByteArray, value);
    QTemporaryDir dir;
    const QString path = writeSettings(dir, "renderer=" + value);
    try {
        DisplaySettings(path).renderer();
        QFAIL("an unknown renderer was accepted");
    } catch (const ShellError& e) {
        const QString expected =
            QStringLiteral("The setting [display] renderer in %1 is '%2', which is not one of "
                           "auto, gl and software")
                .arg(path, QString::fromUtf8(value));
        QCOMPARE(e.message(), expected);
    }
}

void TestSceneRenderer::aBadSettingAtStartIsReportedAndAutoChosen() {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("tiku-shell"))));
    QFile file(config.filePath(QStringLiteral("tiku-shell/tiku-shell.conf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[display]\nrenderer=fast\n");
    file.close();

    QStringList boxes;
    Application::setExceptionReporter(
        [&](const QString&, const QString& text) { boxes.append(text); });
    prepareSceneRenderer();
    QVERIFY(boxes.isEmpty()); // in the shell there is no application yet to show it
    completeSceneRendererChoice();
    Application::resetExceptionReporter();
    qunsetenv("XDG_CONFIG_HOME");

    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(QStringLiteral("The setting [display] renderer in ")),
             qPrintable(boxes.first()));
    QVERIFY2(boxes.first().contains(QStringLiteral("'fast'")), qPrintable(boxes.first()));
    QCOMPARE(sceneRenderer(),
             chooseSceneRenderer(DisplaySettings::Renderer::Auto, hasGpuDevice(), probeGlRenderer));
}

void TestSceneRenderer::softwareDrawingLeavesTheWindowSystemsOpenGlAlone_data() {
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("software") << QByteArray("software") << QByteArray() << QByteArray("none");
    QTest::newRow("software, the user's own choice")
        << QByteArray("software") << QByteArray("xcb_egl") << QByteArray("xcb_egl");
    QTest::newRow("gl") << QByteArray("gl") << QByteArray() << QByteArray();
}

// Qt's X11 platform reads QT_XCB_GL_INTEGRATION as the application object is made.
void TestSceneRenderer::softwareDrawingLeavesTheWindowSystemsOpenGlAlone() {
    QFETCH(QByteArray, setting);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("tiku-shell"))));
    QFile file(config.filePath(QStringLiteral("tiku-shell/tiku-shell.conf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[display]\nrenderer=" + setting + "\n");
    file.close();
    if (before.isEmpty())
        qunsetenv("QT_XCB_GL_INTEGRATION");
    else
        qputenv("QT_XCB_GL_INTEGRATION", before);

    prepareSceneRenderer();
    const QByteArray value = qgetenv("QT_XCB_GL_INTEGRATION");
    const bool isSet = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    qunsetenv("QT_XCB_GL_INTEGRATION");
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(isSet, !after.isEmpty());
    QCOMPARE(value, after);
}

void TestSceneRenderer::anUnreadableFileIsLeftToTheServerSettings_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("displayRefuses");
    // The server settings, read as the window opens, report the file; one box is enough.
    QTest::newRow("binary bytes") << QByteArray("\xff\xd8\xff\x00[display]\n", 9) << false;
    QTest::newRow("not an INI file") << QByteArray("[server\nstart_host=qb.test\n") << false;
    // A group spelled otherwise concerns this setting alone.
    QTest::newRow("[Display]") << QByteArray("[Display]\nrenderer=gl\n") << true;
}

void TestSceneRenderer::anUnreadableFileIsLeftToTheServerSettings() {
    QFETCH(QByteArray, content);
    QFETCH(bool, displayRefuses);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiku-shell.conf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    bool refused = false;
    DisplaySettings::Renderer renderer = DisplaySettings::Renderer::Gl;
    try {
        renderer = DisplaySettings(path).renderer();
    } catch (const ShellError& e) {
        refused = true;
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }
    QCOMPARE(refused, displayRefuses);
    if (!refused)
        QCOMPARE(renderer, DisplaySettings::Renderer::Auto);
    bool serverRefused = false;
    try {
        (void)ServerSettings(path).startHost();
    } catch (const ShellError&) {
        serverRefused = true;
    }
    QCOMPARE(serverRefused, !displayRefuses);
}

QTEST_MAIN(TestSceneRenderer)
#include "tst_scenerenderer.moc"
