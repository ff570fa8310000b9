#pragma once

#include "app/Prompts.h"
#include "data/DataModule.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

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
    QString chosenFile;                 // empty: the user cancels
    QList<QStringList> fileDialogs;     // start folder, filter, default suffix
    QStringList chosenFolders;          // chosen in turn; none left: the user cancels
    QList<QStringList> folderDialogs;   // title, start folder
    std::optional<QString> typedText;   // nothing: the user cancels
    QList<QStringList> textPrompts;     // title, label, initial text
};

// A working folder with a complete set of administration tables built by
// makedb: the buildings, settlements and slip-template rows given, every
// other table empty. The process's current folder is moved into it, where
// the settings files live, and given back at the end.
class Office {
public:
    // Rows in makedb's notation ("| 1 | Torre | ... |").
    // Edificio.DB columns:    COD NOMBRE COL1 COL2 COL3 COL4 COL5
    // CtaEdificio.DB columns: EDIFICIO PLANILLA CUENTA DESCRIPCIO VENCE VENCE2
    // IrvaMailer.db columns:  CONSORCIO BOLETA
    Office(const QStringList &buildings, const QStringList &settlements, const QStringList &slipRows);
    ~Office();

    bool isValid() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    QString folder() const { return m_dir.path(); }
    QString tablesFolder() const;
    // Rewrites Edificio.DB with other rows (the administration program at work).
    QString rewriteBuildings(const QStringList &buildings);
    // A data module on the tables, created and opened.
    std::unique_ptr<irvalta::data::TDM1> openDataModule(QStringList *reported = nullptr) const;

    // The demo set used by most tests.
    static QStringList sampleBuildings();
    static QStringList sampleSettlements();
    static QStringList sampleSlipRows();

private:
    QString build(const QStringList &buildings);

    QTemporaryDir m_dir;
    QString m_previousFolder;
    QStringList m_settlements;
    QStringList m_slipRows;
    QString m_error;
};
