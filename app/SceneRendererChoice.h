// SPDX-License-Identifier: MIT
#pragma once

#include "browser/SceneRenderer.h"
#include "config/DisplaySettings.h"

#include <QString>
#include <functional>
#include <optional>

// Which renderer draws the pages. The software scene graph is chosen where the system's OpenGL is
// itself a software rasteriser (Mesa's llvmpipe on virtual desktops, remote sessions and old PCs):
// there every frame through OpenGL is a full-window composite on the CPU, and compiling the scene
// graph's shaders alone delays the first frame. The engine then composites in software as well;
// WebGL may be unavailable.

// Whether `glRenderer` (GL_RENDERER) names a rasteriser that runs on the CPU.
bool isSoftwareGlRenderer(const QString& glRenderer);

// The renderer for `setting`. For Auto: software when the system has no graphics device OpenGL
// could drive (`gpuDevice` false: OpenGL there can only be a software rasteriser), else from what
// `probeGlRenderer` reports (empty when no OpenGL context could be made, which keeps OpenGL). The
// probe runs only when needed.
SceneRenderer chooseSceneRenderer(DisplaySettings::Renderer setting, bool gpuDevice,
                                  const std::function<QString()>& probeGlRenderer);

// What the first step of the choice at start-up hands to the second.
struct SceneRendererStart {
    DisplaySettings::Renderer setting = DisplaySettings::Renderer::Auto;
    // The setting's error, shown once there is an application to show it.
    QString settingError;
    bool gpuDevice = true;
    // Set where the settings or the system decided without asking OpenGL.
    std::optional<SceneRenderer> decided;
};

// The first step, before the application object exists: reads `settings` and, where they or the
// system decide without asking OpenGL, uses the choice; where OpenGL may be used, lets the engine
// share its contexts with the widgets (which costs the OpenGL driver's start, so it is not done
// for software drawing); where it is software, leaves the window system's OpenGL unloaded.
SceneRendererStart startSceneRendererChoice(const DisplaySettings& settings, bool gpuDevice);

// The second step, before any window: reports a bad setting in the usual error box (the choice
// then made as for auto), asks `probeGlRenderer` where still needed and uses the choice. Returns
// the renderer in use.
SceneRenderer completeSceneRendererChoice(const SceneRendererStart& start,
                                          const std::function<QString()>& probeGlRenderer);
