// SPDX-License-Identifier: MIT
#include "browser/PageDialogs.h"

#include "browser/CredentialsDialog.h"
#include "browser/FileFilters.h"
#include "browser/ScriptDialogRun.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWebEngineView>

namespace {

QString chooseSavePath(QWidget* parent, const QString& proposedPath) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("保存文件"), proposedPath);
}

QStringList chooseFiles(QWidget* parent, QWebEnginePage::FileSelectionMode mode,
                        const QStringList& accepted) {
    const QString caption = QStringLiteral("选择要上传的文件");
    const QString filter = uploadNameFilters(accepted).join(QStringLiteral(";;"));
    switch (mode) {
    case QWebEnginePage::FileSelectOpenMultiple:
        return QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
    case QWebEnginePage::FileSelectUploadFolder: {
        const QString folder =
            QFileDialog::getExistingDirectory(parent, QStringLiteral("选择要上传的文件夹"));
        return folder.isEmpty() ? QStringList() : QStringList{folder};
    }
    default: {
        const QString file = QFileDialog::getOpenFileName(parent, caption, QString(), filter);
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
    }
}

std::optional<Credentials> askCredentials(QWidget* parent, const QUrl& url, const QString& realm) {
    CredentialsDialog dialog(url, realm, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.credentials();
}

// The check box of a dialog that offers to stop the page's further ones, or null.
QCheckBox* stopFurtherBox(bool* stopFurther) {
    return stopFurther ? new QCheckBox(stopFurtherDialogsText()) : nullptr;
}

// A script dialog's box lives on the heap: it is a child of the page's view and goes with it
// when the tab is deleted while the box is open.
template <class Box> class ScriptBox {
public:
    explicit ScriptBox(Box* box) : m_box(box) {}
    ~ScriptBox() { delete m_box.data(); }
    ScriptBox(const ScriptBox&) = delete;
    ScriptBox& operator=(const ScriptBox&) = delete;
    // Null once the box went with its view.
    Box* operator->() const { return m_box.data(); }
    explicit operator bool() const { return bool(m_box); }
    void run() { runScriptDialog(*m_box); }

private:
    QPointer<Box> m_box;
};

void readStopFurther(QCheckBox* box, bool* stopFurther) {
    if (stopFurther)
        *stopFurther = box && box->isChecked();
}

void alert(QWidget* parent, const QString& caption, const QString& message, bool* stopFurther) {
    ScriptBox box(
        new QMessageBox(QMessageBox::Information, caption, message, QMessageBox::Ok, parent));
    box->button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box->setCheckBox(stopFurtherBox(stopFurther));
    box.run();
    readStopFurther(box ? box->checkBox() : nullptr, stopFurther);
}

bool confirm(QWidget* parent, const QString& caption, const QString& message, bool* stopFurther) {
    ScriptBox box(new QMessageBox(QMessageBox::Question, caption, message,
                                  QMessageBox::Ok | QMessageBox::Cancel, parent));
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    ok->setText(QStringLiteral("确定"));
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box->setCheckBox(stopFurtherBox(stopFurther));
    box.run();
    readStopFurther(box ? box->checkBox() : nullptr, stopFurther);
    return box && box->clickedButton() == ok;
}

std::optional<QString> prompt(QWidget* parent, const QString& caption, const QString& message,
                              const QString& defaultValue, bool* stopFurther) {
    ScriptBox dialog(new QInputDialog(parent));
    dialog->setWindowTitle(caption);
    dialog->setLabelText(message);
    dialog->setTextValue(defaultValue);
    dialog->setOkButtonText(QStringLiteral("确定"));
    dialog->setCancelButtonText(QStringLiteral("取消"));
    const QPointer<QCheckBox> stop = stopFurtherBox(stopFurther);
    (void)dialog->sizeHint(); // makes the dialog's layout
    // Above the buttons, as in the other boxes: the dialog's layout ends with its button box.
    if (auto* layout = qobject_cast<QBoxLayout*>(dialog->layout()); stop && layout)
        layout->insertWidget(layout->count() - 1, stop);
    else if (stop)
        stop->setParent(dialog.operator->());
    dialog.run();
    readStopFurther(stop, stopFurther);
    if (!dialog || dialog->result() != QDialog::Accepted)
        return std::nullopt;
    return dialog->textValue();
}

QString shownAddress(const QUrl& url) {
    // A page could make the box as tall as the screen.
    constexpr int kMostShown = 300;
    QString text = url.toDisplayString();
    if (text.size() > kMostShown)
        text = text.left(kMostShown) + QStringLiteral("…");
    return text;
}

OutsideAnswer askOpenOutside(QWidget* parent, const OutsideQuestion& question) {
    const QString scheme = question.url.scheme() + QLatin1Char(':');
    // On the heap: a child of the page's view, it goes with the view's tab.
    const QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("outside-program-question"));
    box->setWindowTitle(QStringLiteral("打开外部程序"));
    box->setTextFormat(Qt::PlainText);
    const QString from =
        QStringLiteral("%1 上的网页要打开：\n%2").arg(question.site, shownAddress(question.url));
    QPushButton* open = nullptr;
    if (question.program.isEmpty()) {
        box->setIcon(QMessageBox::Information);
        box->setText(
            QStringLiteral("这台电脑没有设置打开“%1”链接的程序，此链接无法打开。").arg(scheme));
        box->setInformativeText(from);
        box->addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    } else {
        box->setIcon(QMessageBox::Question);
        box->setText(QStringLiteral("要用“%1”打开此链接吗？").arg(question.program));
        box->setInformativeText(from);
        open = box->addButton(QStringLiteral("打开“%1”").arg(question.program),
                              QMessageBox::AcceptRole);
        open->setObjectName(QStringLiteral("outside-open"));
        QPushButton* stay = box->addButton(QStringLiteral("不打开"), QMessageBox::RejectRole);
        stay->setObjectName(QStringLiteral("outside-stay"));
        box->setDefaultButton(stay);
        box->setEscapeButton(stay);
        box->setCheckBox(new QCheckBox(
            QStringLiteral("记住我对 %1 上“%2”链接的选择").arg(question.site, scheme)));
    }
    box->exec();
    if (!box)
        return {};
    OutsideAnswer answer;
    answer.open = open && box->clickedButton() == open;
    answer.remember = box->checkBox() && box->checkBox()->isChecked() && box->clickedButton();
    delete box.data();
    return answer;
}

} // namespace

PageDialogs defaultPageDialogs() {
    return {chooseSavePath, chooseFiles, askCredentials, alert, confirm, prompt, askOpenOutside};
}

PageDialogs& pageDialogs() {
    static PageDialogs current = defaultPageDialogs();
    return current;
}

void setPageDialogs(PageDialogs dialogs) {
    pageDialogs() = std::move(dialogs);
}

void resetPageDialogs() {
    pageDialogs() = defaultPageDialogs();
}

QWidget* dialogParentOf(const QWebEnginePage* page) {
    return page ? QWebEngineView::forPage(page) : nullptr;
}

QString stopFurtherDialogsText() {
    return QStringLiteral("禁止此页再显示对话框");
}

bool windowTakesScriptDialogs(const QWidget* parent) {
    const QWidget* window = parent ? parent->window() : nullptr;
    return !window || (window->isVisible() && !scriptDialogsClosedIn(window));
}
