// SPDX-License-Identifier: MIT
#pragma once

class QWebEngineView;

// Lets `view` give up its window-sized colour and depth-stencil buffers while it is hidden (a
// background tab) instead of keeping them for a quick return; they are made anew, before its
// first frame, when it shows again. Each hidden tab otherwise holds about four bytes per pixel of
// the window twice over.
void releaseBuffersWhileHidden(QWebEngineView* view);

// Whether this Qt's QQuickWidget has the two slots the software scene graph's image is given up
// and remade with. They are not public API and are called by name, so a Qt that renamed them
// would otherwise let hidden tabs keep their images without a word.
bool canReleaseSoftwareImages();

// Checked once at start-up where pages are drawn in software: says on standard error when hidden
// tabs will keep their images. Returns what canReleaseSoftwareImages() found.
bool checkHiddenViewBuffers();
