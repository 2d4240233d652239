#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QPointer>

class StatusBar;

// A status bar as assistive technology sees it: one static text per panel, named by its text.
class StatusBarAccessible : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(StatusBar* bar);
    ~StatusBarAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    StatusBar* bar() const;

    mutable QList<QAccessible::Id> m_panels; // by panel index; panels are never removed
};

class PanelAccessible : public QAccessibleInterface {
public:
    PanelAccessible(StatusBar* bar, int index) : m_bar(bar), m_index(index) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override;

    int index() const { return m_index; }

private:
    QPointer<StatusBar> m_bar;
    int m_index;
};
