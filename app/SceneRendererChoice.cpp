// SPDX-License-Identifier: MIT
#include "app/SceneRendererChoice.h"

#include "app/Application.h"
#include "app/ShellError.h"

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

SceneRendererStart startSceneRendererChoice(const DisplaySettings& settings, bool gpuDevice) {
    SceneRendererStart start;
    start.gpuDevice = gpuDevice;
    try {
        start.setting = settings.renderer();
    } catch (const ShellError& e) {
        start.settingError = e.message();
    }
    if (start.setting != DisplaySettings::Renderer::Auto || !gpuDevice)
        start.decided = chooseSceneRenderer(start.setting, gpuDevice, {});
    if (start.decided.value_or(SceneRenderer::Gl) == SceneRenderer::Gl)
        shareOpenGlContexts();
    if (start.decided)
        useSceneRenderer(*start.decided);
    if (start.decided == SceneRenderer::Software)
        leaveWindowSystemOpenGlUnloaded();
    return start;
}

SceneRenderer completeSceneRendererChoice(const SceneRendererStart& start,
                                          const std::function<QString()>& probeGlRenderer) {
    if (!start.settingError.isEmpty())
        Application::showException(start.settingError);
    if (start.decided)
        return *start.decided;
    const SceneRenderer renderer =
        chooseSceneRenderer(start.setting, start.gpuDevice, probeGlRenderer);
    useSceneRenderer(renderer);
    return renderer;
}
