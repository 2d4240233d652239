// SPDX-License-Identifier: MIT
#include "browser/FindBar.h"

#include "app/DesignedSize.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

FindBar::FindBar(QWebEnginePage* page, QWidget* parent)
    : QWidget(parent), m_page(page), m_field(new QLineEdit(this)), m_result(new QLabel(this)) {
    setObjectName(QStringLiteral("findBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(designed(this, 4), designed(this, 2), designed(this, 4),
                               designed(this, 2));
    layout->addWidget(new QLabel(QStringLiteral("查找："), this));
    m_field->setClearButtonEnabled(true);
    layout->addWidget(m_field, 1);
    const auto addButton = [&](const QString& text) {
        auto* button = new QToolButton(this);
        button->setText(text);
        button->setAutoRaise(true);
        layout->addWidget(button);
        return button;
    };
    QToolButton* previous = addButton(QStringLiteral("上一个"));
    QToolButton* next = addButton(QStringLiteral("下一个"));
    layout->addWidget(m_result);
    QToolButton* closeButton = addButton(QStringLiteral("关闭"));
    connect(m_field, &QLineEdit::returnPressed, this, [this] { find(false); });
    connect(m_field, &QLineEdit::textEdited, this, [this] { find(false); });
    connect(next, &QToolButton::clicked, this, [this] { find(false); });
    connect(previous, &QToolButton::clicked, this, [this] { find(true); });
    connect(closeButton, &QToolButton::clicked, this, &FindBar::close);
    connect(m_page, &QWebEnginePage::findTextFinished, this,
            [this](const QWebEngineFindTextResult& r) {
                m_result->setText(
                    r.numberOfMatches() == 0
                        ? QStringLiteral("无匹配")
                        : QStringLiteral("%1/%2").arg(r.activeMatch()).arg(r.numberOfMatches()));
            });
    hide();
}

void FindBar::open() {
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindBar::close() {
    m_page->findText(QString()); // clears the highlight
    m_result->clear();
    hide();
    if (QWidget* page = parentWidget())
        page->setFocus(Qt::OtherFocusReason);
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindBar::find(bool backward) {
    m_page->findText(m_field->text(),
                     backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}
