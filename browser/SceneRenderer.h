// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// How Qt Quick draws the pages: through OpenGL, or with its software scene graph. Which one is
// decided at start-up (app/SceneRendererChoice.h); this applies it.
enum class SceneRenderer { Gl, Software };

// Whether this system has a graphics device for a hardware OpenGL driver (on Linux a DRM or
// NVIDIA device node; elsewhere always assumed).
bool hasGpuDevice();

// GL_RENDERER of a context like the one the windows get; empty when none can be made.
QString probeGlRenderer();

// Lets the engine share its OpenGL contexts with the widgets; before the application object is
// made.
void shareOpenGlContexts();

// Leaves the window system's OpenGL unloaded, which drawing in software has no use for: Qt's X11
// platform otherwise loads its GLX integration, and through it Mesa, for the context the engine
// makes to share while the application object is made (about 150 ms of every start on a machine
// without a graphics device). Before the application object is made; a value the user gave
// QT_XCB_GL_INTEGRATION wins. Only below Qt 6.8: the engine of 6.8 then tries OpenGL and Vulkan
// for its own compositing and reports every failure before it settles on software.
void leaveWindowSystemOpenGlUnloaded();

// Makes `renderer` the one every Qt Quick scene uses; before any is made.
void useSceneRenderer(SceneRenderer renderer);
// The renderer in use.
SceneRenderer sceneRenderer();
