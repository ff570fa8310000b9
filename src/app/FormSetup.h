#pragma once

#include "data/OfficeFolder.h"

#include <QByteArray>
#include <QDialog>
#include <QList>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace irvalta::mailsettings {
struct MailSettings;
}

namespace irvalta::app {

class Prompts;

// The settings dialog: the mail account, the message template and the
// office folder. The six stored values are the main window's
// (TFormMain::mailSettings), where the sending run reads them; the dialog edits them
// and writes IrvaMailer.dat and Body.dat in the working folder. The office
// folder is shown, and an installed program's per-user folder can be changed
// for the next start.
class TFormSetup : public QDialog {
    Q_OBJECT
public:
    enum Section { Correo = 0, Mensajes = 1, Oficina = 2 };

    TFormSetup(mailsettings::MailSettings &stored, Prompts &prompts, QByteArray passwordKey, QWidget *parent = nullptr);

    // The office folder shown; a changed per-user folder is kept in
    // `userChoiceFile` (data/OfficeFolder.h).
    void setOffice(const data::OfficeFolders &office, const QString &userChoiceFile);

    // Handlers, named for what they do; each comment names its control.
    // "Aceptar" (BitBtn3): writes both files, then takes the fields into the
    // stored values, then keeps a changed office folder; closes with OK in
    // every case.
    void acceptSettings();
    // "Cambiar..." (BtnCambiarOficina): a folder dialog for the office
    // folder, taken on "Aceptar".
    void chooseOfficeFolder();
    // "Probar conexión" (BtnProbarConexion): a session with the typed account
    // and Irvalta.ini's mail options, as the sending run makes it, up to the
    // login and QUIT; nothing is sent. The result is shown in a message.
    void checkConnection();
    // The section menu (PanelCorreo, PanelMensajes, PanelOficina and their
    // labels): a click on an entry, the mouse over an entry, the mouse over
    // the left column's background or over a section.
    void chooseSection(int section);
    void highlightEntry(int section);
    void leaveEntries();

    int selectedSection() const { return m_selected; }
    // Windows colour values of an entry's strip and of its label.
    int stripColor(int section) const { return m_stripColors.at(section); }
    int labelColor(int section) const;

public slots:
    // Escape, "Cancelar" and the close box; ignored while a connection check runs.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The dialog's showing: fills the fields from the stored values.
    void showStoredSettings();
    void buildCorreo(QWidget *page);
    void buildMensajes(QWidget *page);
    void buildOficina(QWidget *page);
    void showOffice();
    void keepOfficeChoice();
    void selectSection(int section);
    void setStripColor(int section, int color);
    QStringList memoLines() const;
    // Irvalta.ini of the working folder, where the settings beyond IrvaMailer.dat are.
    static QString iniPath();
    // TamanoMaximoMB into Irvalta.ini when it was changed; false when it could not be written.
    Status saveMaxMessageSize() const;
    mailsettings::MailSettings typedSettings() const;

    mailsettings::MailSettings &m_stored;
    Prompts &m_prompts;
    QByteArray m_passwordKey;
    int m_selected = Correo;
    QList<int> m_stripColors;
    QWidget *m_menuColumn = nullptr;
    bool m_checking = false;
    data::OfficeFolders m_office; // until setOffice: the working folder and the program's
    QString m_userChoiceFile;

    // The controls. Each keeps the name the office's program gives it as its
    // object name: the tests find it by that name.
    QLineEdit *m_serverField = nullptr;
    QLineEdit *m_portField = nullptr;
    QLineEdit *m_maxSizeField = nullptr; // the office's cap on a message in MB; empty: none
    QLineEdit *m_userField = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QLineEdit *m_copyToField = nullptr;
    QLineEdit *m_replyToField = nullptr;
    QPlainTextEdit *m_messageTemplate = nullptr;
    QLineEdit *m_officeField = nullptr;
    QPushButton *m_changeOfficeButton = nullptr;
    QLabel *m_officeNote = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_checkConnectionButton = nullptr;
    QList<QFrame *> m_menuStrips;
    QList<QLabel *> m_menuLabels;
    QStackedWidget *m_sections = nullptr; // the page of the chosen section
};

} // namespace irvalta::app
