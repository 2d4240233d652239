// SPDX-License-Identifier: MIT
#include "app/Application.h"
#include "app/SceneRendererChoice.h"
#include "app/ShellError.h"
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
    // First of the cases that use a renderer: the one it uses is Qt's for the whole process.
    void aBadSettingAtStartIsReportedAndAutoChosen();
    void twoStepsAtStart_data();
    void twoStepsAtStart();
    void theUsersOwnOpenGlIntegrationWins();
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

void TestSceneRenderer::twoStepsAtStart_data() {
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("gpuDevice");
    QTest::addColumn<QString>("glRenderer");
    QTest::addColumn<SceneRenderer>("expected");
    QTest::addColumn<bool>("decidedBeforeTheApplication");
    QTest::addColumn<bool>("sharesOpenGl");
    // QT_XCB_GL_INTEGRATION=none after the first step: Qt's X11 platform reads it as the
    // application object is made. Below Qt 6.8 only.
    QTest::addColumn<bool>("leavesOpenGlUnloaded");
    constexpr bool unloads = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);
    const auto gl = SceneRenderer::Gl;
    const auto software = SceneRenderer::Software;
    const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
    const QString intel = QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)");
    QTest::newRow("auto, hardware OpenGL")
        << QByteArray() << true << intel << gl << false << true << false;
    // OpenGL is started for the probe; the engine shares it either way.
    QTest::newRow("auto, llvmpipe")
        << QByteArray() << true << llvmpipe << software << false << true << false;
    QTest::newRow("auto, no graphics device")
        << QByteArray() << false << intel << software << true << false << unloads;
    QTest::newRow("gl") << QByteArray("renderer=gl") << true << llvmpipe << gl << true << true
                        << false;
    QTest::newRow("software") << QByteArray("renderer=software") << true << intel << software
                              << true << false << unloads;
}

// The first step's decision is handed to the second, which asks OpenGL only where it must.
void TestSceneRenderer::twoStepsAtStart() {
    QFETCH(QByteArray, display);
    QFETCH(bool, gpuDevice);
    QFETCH(QString, glRenderer);
    QFETCH(SceneRenderer, expected);
    QFETCH(bool, decidedBeforeTheApplication);
    QFETCH(bool, sharesOpenGl);
    QFETCH(bool, leavesOpenGlUnloaded);
    QTemporaryDir dir;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, false);
    qunsetenv("QT_XCB_GL_INTEGRATION");
    const SceneRendererStart start =
        startSceneRendererChoice(DisplaySettings(writeSettings(dir, display)), gpuDevice);
    const QByteArray glIntegration = qgetenv("QT_XCB_GL_INTEGRATION");
    const bool glIntegrationSet = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    qunsetenv("QT_XCB_GL_INTEGRATION");
    QCOMPARE(start.decided.has_value(), decidedBeforeTheApplication);
    QCOMPARE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts), sharesOpenGl);
    QCOMPARE(glIntegrationSet, leavesOpenGlUnloaded);
    QCOMPARE(glIntegration, leavesOpenGlUnloaded ? QByteArray("none") : QByteArray());
    int probes = 0;
    const SceneRenderer chosen = completeSceneRendererChoice(start, [&] {
        ++probes;
        return glRenderer;
    });
    QCOMPARE(chosen, expected);
    QCOMPARE(probes, decidedBeforeTheApplication ? 0 : 1);
}

void TestSceneRenderer::aBadSettingAtStartIsReportedAndAutoChosen() {
    QTemporaryDir dir;
    const QString path = writeSettings(dir, "renderer=fast");

    QStringList boxes;
    Application::setExceptionReporter(
        [&](const QString&, const QString& text, const QString&) { boxes.append(text); });
    const SceneRendererStart start = startSceneRendererChoice(DisplaySettings(path), true);
    const QStringList beforeTheApplication = boxes;
    int probes = 0;
    const SceneRenderer chosen = completeSceneRendererChoice(start, [&] {
        ++probes;
        return QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
    });
    Application::resetExceptionReporter();

    // In the shell there is no application yet to show it before the second step.
    QCOMPARE(beforeTheApplication, QStringList());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first(), QStringLiteral("The setting [display] renderer in %1 is 'fast', which "
                                           "is not one of auto, gl and software.")
                                .arg(path));
    QCOMPARE(probes, 1);
    QCOMPARE(chosen, SceneRenderer::Software);
    QCOMPARE(sceneRenderer(), SceneRenderer::Software);
}

void TestSceneRenderer::theUsersOwnOpenGlIntegrationWins() {
    QTemporaryDir dir;
    qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
    (void)startSceneRendererChoice(DisplaySettings(writeSettings(dir, "renderer=software")), false);
    const QByteArray glIntegration = qgetenv("QT_XCB_GL_INTEGRATION");
    qunsetenv("QT_XCB_GL_INTEGRATION");
    QCOMPARE(glIntegration, QByteArray("xcb_egl"));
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
