/*
 * Shows the real Qt message boxes, file dialogs and text box behind the Prompts interface. Each
 * message box is titled with the application's display name. The two questions reduce the pressed
 * button to a bool, and the file choosers return an empty string when the dialog is rejected or
 * nothing is selected. askText widens its label before showing, so the window frame does not cut
 * the title short.
 */
#include "app/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace irvalta::app {

namespace {
// The narrowest the askText label gets, in pixels, however short the title.
constexpr int kMinimumTextPromptWidth = 360;
constexpr int kTitleBarButtonsWidth = 160; // icon, minimise, maximise, close and margins
} // namespace

void DialogPrompts::message(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

void DialogPrompts::warning(QWidget *parent, const QString &text)
{
    // Unlike message, this uses the critical icon, so the box is marked as an error.
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

bool DialogPrompts::askYesNo(QWidget *parent, const QString &question)
{
    // Any other answer, such as closing the box with Escape, gives false.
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
    // A dialog object rather than a static call, so the file mode and default suffix can be set.
    // The title is left empty.
    QFileDialog dialog(parent, QString(), startFolder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString DialogPrompts::chooseFileToSave(QWidget *parent, const QString &startPath, const QString &filter,
                                        const QString &defaultSuffix)
{
    QFileDialog dialog(parent, QString(), startPath, filter);
    // AnyFile with AcceptSave lets the user type a name that does not exist yet. Qt's dialog adds
    // defaultSuffix when the typed name has none.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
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
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    // Qt sizes the box by its contents alone (the short label), and the
    // window frame then cuts the title short. The box's layout fixes its size
    // to its contents, so the label is made as wide as the title beside the
    // frame's buttons needs, and wide enough for a long address.
    const int titleWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
    // The width is the larger of the floor and title plus frame buttons. For example, a 300 px
    // title gives 460, and a 100 px title gives 260, raised to 360. Without a label the size is
    // left to Qt.
    if (auto *labelWidget = dialog.findChild<QLabel *>())
        labelWidget->setMinimumWidth(qMax(kMinimumTextPromptWidth, titleWidth + kTitleBarButtonsWidth));
    // nullopt only on cancel. An accepted empty field comes back as an empty string, which callers
    // can tell apart.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace irvalta::app
