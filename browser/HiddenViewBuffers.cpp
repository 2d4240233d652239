// SPDX-License-Identifier: MIT
#include "browser/HiddenViewBuffers.h"

#include "browser/SceneRenderer.h"

#include <QChildEvent>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineView>

namespace {

const char* const kReleaseImage = "destroyFramebufferObject";
const char* const kRemakeImage = "createFramebufferObject";

bool hasSlot(const char* name) {
    return QQuickWidget::staticMetaObject.indexOfSlot(
               QMetaObject::normalizedSignature(QByteArray(name) + "()").constData()) >= 0;
}

// The engine draws a view's page through a child QQuickWidget, made anew for every page process
// the view shows. That widget keeps its buffers over a hide unless its scene is not persistent
// when the hide arrives; it is marked so just then, not earlier, since the widget remakes its
// scene with the default settings whenever it moves to another window.
class ReleaseWhenHidden : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
            // Both: a child added while it is still being made is not yet a QQuickWidget.
            if (auto* quick =
                    qobject_cast<QQuickWidget*>(static_cast<QChildEvent*>(event)->child()))
                quick->installEventFilter(this);
            break;
        case QEvent::Hide:
        case QEvent::Show:
            if (auto* quick = qobject_cast<QQuickWidget*>(watched))
                keepBuffers(quick, event->type() == QEvent::Show);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void keepBuffers(QQuickWidget* quick, bool keep) {
        if (quick->quickWindow()->rendererInterface()->graphicsApi() !=
            QSGRendererInterface::Software) {
            quick->quickWindow()->setPersistentSceneGraph(keep);
            return;
        }
        // The software scene graph draws into a window-sized image that stays over a hide and
        // is remade only on a resize; it goes here and is made anew (and drawn in full) just
        // before the widget handles its show.
        static const bool available = canReleaseSoftwareImages();
        if (available)
            QMetaObject::invokeMethod(quick, keep ? kRemakeImage : kReleaseImage,
                                      Qt::DirectConnection);
    }
};

} // namespace

void releaseBuffersWhileHidden(QWebEngineView* view) {
    auto* filter = new ReleaseWhenHidden(view);
    view->installEventFilter(filter);
    for (QQuickWidget* quick : view->findChildren<QQuickWidget*>(Qt::FindDirectChildrenOnly))
        quick->installEventFilter(filter);
}

bool canReleaseSoftwareImages() {
    return hasSlot(kReleaseImage) && hasSlot(kRemakeImage);
}

bool checkHiddenViewBuffers() {
    const bool available = canReleaseSoftwareImages();
    if (!available && sceneRenderer() == SceneRenderer::Software)
        qWarning("tiku-shell: background tabs keep their window-sized images: this Qt's "
                 "QQuickWidget has no slots %s() and %s()",
                 kReleaseImage, kRemakeImage);
    return available;
}
