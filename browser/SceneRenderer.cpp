// SPDX-License-Identifier: MIT
#include "browser/SceneRenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <memory>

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

void shareOpenGlContexts() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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

void leaveWindowSystemOpenGlUnloaded() {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
#endif
}
