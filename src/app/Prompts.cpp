#include "app/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace irvalta::app {

void DialogPrompts::message(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

bool DialogPrompts::askYesNo(QWidget *parent, const QString &question)
{
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), question,
                                 QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool DialogPrompts::askOkCancel(QWidget *parent, const QString &question)
{
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), question,
                                 QMessageBox::Ok | QMessageBox::Cancel)
           == QMessageBox::Ok;
}

QString DialogPrompts::chooseFileToOpen(QWidget *parent, const QString &startFolder, const QString &filter,
                                        const QString &defaultSuffix)
{
    QFileDialog dialog(parent, QString(), startFolder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString DialogPrompts::chooseFolder(QWidget *parent, const QString &title, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(parent, title, startFolder);
}

std::optional<QString> DialogPrompts::askText(QWidget *parent, const QString &title, const QString &label,
                                              const QString &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

} // namespace irvalta::app
