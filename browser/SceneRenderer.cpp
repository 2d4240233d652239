// SPDX-License-Identifier: MIT
#include "browser/SceneRenderer.h"

#include "app/Application.h"
#include "app/ShellError.h"

#include <QDir>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <memory>

bool isSoftwareGlRenderer(const QString& glRenderer) {
    // Mesa's llvmpipe, softpipe and swrast ("Software Rasterizer"), Google's SwiftShader,
    // Windows' GDI Generic and its Basic Render Driver.
    static const char* const software[] = {
        "llvmpipe",    "softpipe",    "swrast",      "software rasterizer",
        "swiftshader", "gdi generic", "basic render"};
    for (const char* name : software) {
        if (glRenderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

SceneRenderer chooseSceneRenderer(DisplaySettings::Renderer setting, bool gpuDevice,
                                  const std::function<QString()>& probeGlRenderer) {
    switch (setting) {
    case DisplaySettings::Renderer::Gl:
        return SceneRenderer::Gl;
    case DisplaySettings::Renderer::Software:
        return SceneRenderer::Software;
    case DisplaySettings::Renderer::Auto:
        break;
    }
    if (!gpuDevice)
        return SceneRenderer::Software;
    return isSoftwareGlRenderer(probeGlRenderer()) ? SceneRenderer::Software : SceneRenderer::Gl;
}

bool hasGpuDevice() {
#ifdef Q_OS_LINUX
    // Mesa's hardware drivers open /dev/dri; NVIDIA's own driver may have only its nodes.
    const QDir dri(QStringLiteral("/dev/dri"));
    return !dri.entryList({QStringLiteral("card*"), QStringLiteral("renderD*")}, QDir::System)
                .isEmpty() ||
           QFileInfo::exists(QStringLiteral("/dev/nvidiactl"));
#else
    return true;
#endif
}

QString probeGlRenderer() {
    // The context shared with the engine exists already (Qt::AA_ShareOpenGLContexts); a context
    // of our own only where it does not.
    QOpenGLContext* context = QOpenGLContext::globalShareContext();
    std::unique_ptr<QOpenGLContext> own;
    if (!context) {
        own = std::make_unique<QOpenGLContext>();
        if (!own->create())
            return {};
        context = own.get();
    }
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return {};
    const auto* name =
        reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
    const QString renderer = QString::fromLatin1(name ? name : "");
    context->doneCurrent();
    return renderer;
}

void useSceneRenderer(SceneRenderer renderer) {
    // OpenGL is left as Qt sets it up by itself.
    if (renderer == SceneRenderer::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

SceneRenderer sceneRenderer() {
    // The software scene graph is a backend of its own; graphicsApi() names the OpenGL it does
    // not use.
    return QQuickWindow::sceneGraphBackend() == QLatin1String("software") ? SceneRenderer::Software
                                                                          : SceneRenderer::Gl;
}

namespace {

struct StartChoice {
    DisplaySettings::Renderer setting = DisplaySettings::Renderer::Auto;
    QString settingError;
    bool gpuDevice = true;
    bool decided = false;
};

StartChoice& startChoice() {
    static StartChoice choice;
    return choice;
}

} // namespace

namespace {

// Drawing in software needs no OpenGL of the window system's either. Without this, Qt's X11
// platform loads its GLX integration, and through it Mesa, while the application object is made:
// about 150 ms of every start on a machine without a graphics device. A value the user set wins.
void leaveWindowSystemOpenGlUnloaded() {
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

} // namespace

void prepareSceneRenderer() {
    StartChoice& choice = startChoice();
    try {
        choice.setting = DisplaySettings().renderer();
    } catch (const ShellError& e) {
        // Shown once there is an application to show it.
        choice.settingError = e.message();
    }
    choice.gpuDevice = hasGpuDevice();
    choice.decided = choice.setting != DisplaySettings::Renderer::Auto || !choice.gpuDevice;
    const SceneRenderer renderer = choice.decided
                                       ? chooseSceneRenderer(choice.setting, choice.gpuDevice, {})
                                       : SceneRenderer::Gl;
    if (renderer == SceneRenderer::Gl)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (choice.decided)
        useSceneRenderer(renderer);
    if (choice.decided && renderer == SceneRenderer::Software)
        leaveWindowSystemOpenGlUnloaded();
}

void completeSceneRendererChoice() {
    const StartChoice& choice = startChoice();
    if (!choice.settingError.isEmpty())
        Application::showException(choice.settingError);
    if (!choice.decided)
        useSceneRenderer(chooseSceneRenderer(choice.setting, choice.gpuDevice, probeGlRenderer));
}
