#pragma once

#include "app/Prompts.h"
#include "app/TemplateEditor.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <optional>

// Answers the windows' questions and dialogs without a modal loop and
// records what they said.
class FakePrompts : public irvalta::app::Prompts {
public:
    void message(QWidget *, const QString &text) override { messages.append(text); }
    void warning(QWidget *, const QString &text) override { warnings.append(text); }
    bool askYesNo(QWidget *, const QString &question) override
    {
        questions.append(question);
        return answer;
    }
    bool askOkCancel(QWidget *, const QString &question) override
    {
        questions.append(question);
        return answer;
    }
    QString chooseFileToOpen(QWidget *, const QString &startFolder, const QString &filter,
                             const QString &defaultSuffix) override
    {
        fileDialogs.append({startFolder, filter, defaultSuffix});
        return chosenFile;
    }
    QString chooseFileToSave(QWidget *, const QString &startPath, const QString &filter,
                             const QString &defaultSuffix) override
    {
        fileDialogs.append({startPath, filter, defaultSuffix});
        return chosenFile;
    }
    QString chooseFolder(QWidget *, const QString &title, const QString &startFolder) override
    {
        folderDialogs.append({title, startFolder});
        return chosenFolders.isEmpty() ? QString() : chosenFolders.takeFirst();
    }
    std::optional<QString> askText(QWidget *, const QString &title, const QString &label,
                                   const QString &initial) override
    {
        textPrompts.append({title, label, initial});
        return typedText;
    }

    QStringList messages;
    QStringList warnings;
    QStringList questions;
    bool answer = true;
    QString chosenFile;               // empty: the user cancels
    QList<QStringList> fileDialogs;   // start folder (or path), filter, default suffix
    QStringList chosenFolders;        // chosen in turn; none left: the user cancels
    QList<QStringList> folderDialogs; // title, start folder
    std::optional<QString> typedText; // nothing: the user cancels
    QList<QStringList> textPrompts;   // title, label, initial text
};

// Answers the template editor's questions and dialogs without a modal loop
// and records what it said.
class FakeEditorPrompts : public irvalta::app::TemplateEditorPrompts {
public:
    void message(QWidget *, const QString &text) override { messages.append(text); }
    Unsaved askUnsaved(QWidget *, const QString &question) override
    {
        questions.append(question);
        return unsaved;
    }
    QString chooseSavePath(QWidget *, const QString &start, const QString &filter, const QString &suffix) override
    {
        saveDialogs.append({start, filter, suffix});
        return savePath;
    }
    QString chooseImage(QWidget *, const QString &) override { return imagePath; }
    std::optional<QColor> chooseColor(QWidget *, const QColor &) override { return color; }

    QStringList messages;
    QStringList questions;
    QList<QStringList> saveDialogs;
    Unsaved unsaved = Unsaved::Cancel;
    QString savePath;
    QString imagePath;
    std::optional<QColor> color;
};
