// SPDX-License-Identifier: MIT
#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Keeps web pages away from the shell's own resources (qrc:): the engine serves them to any page
// that asks, as a document or as an image, script or style sheet in it. The shell itself loads
// none of them into the engine; its widgets read them directly.
class ShellResourceBlocker : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
