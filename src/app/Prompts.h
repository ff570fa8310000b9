#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace irvalta::app {

// Every message box and file dialog of the windows goes through this, so
// tests answer them without a modal loop.
class Prompts {
public:
    virtual ~Prompts() = default;
    // An information message with an OK button.
    virtual void message(QWidget *parent, const QString &text) = 0;
    // The same for an error, with the error icon; a plain message unless
    // the prompts mark errors.
    virtual void warning(QWidget *parent, const QString &text) { message(parent, text); }
    // True on Yes.
    virtual bool askYesNo(QWidget *parent, const QString &question) = 0;
    // True on OK.
    virtual bool askOkCancel(QWidget *parent, const QString &question) = 0;
    // The chosen file's full path; empty when the user cancels.
    virtual QString chooseFileToOpen(QWidget *parent, const QString &startFolder, const QString &filter,
                                     const QString &defaultSuffix) = 0;
    // The path to save a file to, starting at `startPath`; empty when the
    // user cancels.
    virtual QString chooseFileToSave(QWidget *parent, const QString &startPath, const QString &filter,
                                     const QString &defaultSuffix) = 0;
    // An existing folder, chosen in a dialog titled `title` that starts at
    // `startFolder`; empty when the user cancels.
    virtual QString chooseFolder(QWidget *parent, const QString &title, const QString &startFolder) = 0;
    // A line of text under `label` in a box titled `title`, starting as
    // `initial`; nothing when the user cancels.
    virtual std::optional<QString> askText(QWidget *parent, const QString &title, const QString &label,
                                           const QString &initial) = 0;
};

// The real boxes and the file dialog.
class DialogPrompts : public Prompts {
public:
    void message(QWidget *parent, const QString &text) override;
    void warning(QWidget *parent, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &question) override;
    bool askOkCancel(QWidget *parent, const QString &question) override;
    QString chooseFileToOpen(QWidget *parent, const QString &startFolder, const QString &filter,
                             const QString &defaultSuffix) override;
    QString chooseFileToSave(QWidget *parent, const QString &startPath, const QString &filter,
                             const QString &defaultSuffix) override;
    QString chooseFolder(QWidget *parent, const QString &title, const QString &startFolder) override;
    std::optional<QString> askText(QWidget *parent, const QString &title, const QString &label,
                                   const QString &initial) override;
};

} // namespace irvalta::app
