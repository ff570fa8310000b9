/*
 * The settings dialog: a fixed-size window with a menu column of three entries (Correo, Mensajes,
 * Oficina) that switch a stacked set of pages, and a strip with Aceptar and Cancelar. Each showing
 * refills the fields from the stored mail values, Irvalta.ini and Body.dat of the working folder.
 * Aceptar writes the settings file, Body.dat and the message-size cap in that order, and takes the
 * typed values as stored only when all three succeed; it then keeps a changed office folder. The
 * column's colours are driven from the event filter: mouse moves light an entry, left clicks
 * choose its page, and moves elsewhere put the other strips back. While "Probar conexión" waits
 * for the server, the dialog can be neither changed nor closed.
 */
#include "app/FormSetup.h"

#include "app/Look.h"
#include "app/Prompts.h"
#include "data/DataModule.h"
#include "data/OfficeFolder.h"
#include "data/ProgramSettings.h"
#include "mail/MailAccount.h"
#include "mail/SmtpSession.h"
#include "mail/MailSettings.h"
#include "util/Messages.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace irvalta::app {
namespace {

// Leads the message shown when any save step of Aceptar fails; the failed step's own error follows
// it after a blank line.
const QString kFileProblem = messages::configFileProblem();

// The page area is kWidth - kColumnWidth = 396 wide and kHeight - kButtonStripHeight = 372 tall;
// the button strip takes the last 50 pixels under it.
constexpr int kWidth = 581;
constexpr int kHeight = 422;
constexpr int kColumnWidth = 185;
constexpr int kStripHeight = 36;
// Entry i spans y = 64 + 36·i to 100 + 36·i: Correo 64–100, Mensajes 100–136, Oficina 136–172.
constexpr int kStripTop = 64;
constexpr int kButtonStripHeight = 50;
// The message page's template and the placeholders' text under it share this box.
constexpr int kMemoTop = 50;
constexpr int kMemoWidth = 353;
constexpr int kMemoHeight = 312;

} // namespace

// Until setOffice is called, the office is the current directory with the program's folder beside
// it and is not per-user, so the page shows that layout and "Cambiar..." stays disabled.
TFormSetup::TFormSetup(mailsettings::MailSettings &stored, Prompts &prompts, QByteArray passwordKey, QWidget *parent)
    : QDialog(parent), m_stored(stored), m_prompts(prompts),
      m_passwordKey(std::move(passwordKey)), m_office{QDir::currentPath(), QCoreApplication::applicationDirPath(),
                                                      false}
{
    setObjectName(QStringLiteral("FormSetup"));
    setWindowTitle(QStringLiteral("Configuración"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    setFont(msSansSerif());
    fillBackground(this, 0xFFFFFF);

    // Mouse tracking on the column sends moves without a button held to eventFilter, so moving
    // over its empty part clears the lit entry.
    m_menuColumn = new QWidget(this);
    m_menuColumn->setObjectName(QStringLiteral("PanelOpciones"));
    m_menuColumn->setGeometry(0, 0, kColumnWidth, kHeight);
    fillBackground(m_menuColumn, colors::kMenuColumn);
    m_menuColumn->setMouseTracking(true);
    m_menuColumn->installEventFilter(this);
    makeLabel(m_menuColumn, QStringLiteral("Opciones"), calibri(16))->setGeometry(16, 14, 160, 30);

    const QStringList entries{QStringLiteral("Correo"), QStringLiteral("Mensajes"), QStringLiteral("Oficina")};
    // Strip i, label i and page i must share an index: eventFilter, the colour calls and
    // selectSection all go by it. The label covers most of its strip, so both are filtered to
    // catch the mouse wherever it is on the entry.
    for (int i = 0; i < entries.size(); ++i) {
        auto *strip = new QFrame(m_menuColumn);
        strip->setObjectName(QStringLiteral("Panel") + entries.at(i));
        strip->setGeometry(0, kStripTop + i * kStripHeight, kColumnWidth, kStripHeight);
        strip->setCursor(Qt::PointingHandCursor);
        QLabel *label = makeLabel(strip, entries.at(i), calibri(11));
        label->setObjectName(QStringLiteral("Label") + entries.at(i));
        label->setGeometry(24, 0, kColumnWidth - 24, kStripHeight);
        for (QWidget *w : {static_cast<QWidget *>(strip), static_cast<QWidget *>(label)}) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
        m_menuStrips.append(strip);
        m_menuLabels.append(label);
        // One slot per strip, so setStripColor can write by the entry's index.
        m_stripColors.append(0);
    }

    // The pages are added in the entries' order, so setCurrentIndex(i) shows the page of entry i.
    m_sections = new QStackedWidget(this);
    m_sections->setObjectName(QStringLiteral("Sections"));
    m_sections->setGeometry(kColumnWidth, 0, kWidth - kColumnWidth, kHeight - kButtonStripHeight);
    auto *correo = new QWidget;
    correo->setObjectName(QStringLiteral("PanelCorreoSection"));
    buildCorreo(correo);
    auto *mensajes = new QWidget;
    mensajes->setObjectName(QStringLiteral("PanelMensajesSection"));
    buildMensajes(mensajes);
    auto *oficina = new QWidget;
    oficina->setObjectName(QStringLiteral("PanelOficinaSection"));
    buildOficina(oficina);
    // Pages are tracked as well: moving from the column onto a page also clears the lit entry.
    for (QWidget *page : {correo, mensajes, oficina}) {
        fillBackground(page, 0xFFFFFF);
        page->setMouseTracking(true);
        page->installEventFilter(this);
        m_sections->addWidget(page);
    }

    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("PanelBotones"));
    buttons->setGeometry(kColumnWidth, kHeight - kButtonStripHeight, kWidth - kColumnWidth, kButtonStripHeight);
    makeRule(buttons, QColor(Qt::lightGray), 16, 0, kWidth - kColumnWidth - 32, 1);
    m_acceptButton = new QPushButton(QStringLiteral("Aceptar"), buttons);
    m_acceptButton->setObjectName(QStringLiteral("BitBtn3"));
    // In the 396-wide strip, Aceptar sits at x = 200 and Cancelar at x = 295; each is 85 wide,
    // which leaves 10 pixels between them and 16 at the right edge.
    m_acceptButton->setGeometry(kWidth - kColumnWidth - 196, 12, 85, 27);
    m_acceptButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancelar"), buttons);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn1"));
    m_cancelButton->setGeometry(kWidth - kColumnWidth - 101, 12, 85, 27);
    connect(m_acceptButton, &QPushButton::clicked, this, &TFormSetup::acceptSettings);
    // Escape rejects a QDialog too.
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Before any mouse movement: the selected strip in the banner colour, the
    // others grey.
    for (int i = 0; i < m_menuStrips.size(); ++i)
        setStripColor(i, i == m_selected ? colors::kBanner : colors::kGreyBox);
    // selectSection sets the selected index, the label colours and the page; the strips keep the
    // colours given just above.
    selectSection(Correo);
}

// Every caption, label and edit is laid out at fixed pixel positions inside the 396-wide page.
void TFormSetup::buildCorreo(QWidget *page)
{
    const int width = kWidth - kColumnWidth;
    addHeading(page, QStringLiteral("CORREO"), 16, 12, width - 32);

    const auto caption = [&](const QString &text, int y) {
        makeLabel(page, text, calibri(11))->setGeometry(16, y, width - 32, 22);
    };
    // The label is right-aligned in a 112-wide box that ends 6 pixels before the edit. At the
    // default x = 134 it spans 16–128; at x = 314 it spans 196–308, just right of the port field,
    // which ends at 194.
    const auto field = [&](const QString &labelText, const QString &name, int y, int fieldWidth, int x = 134) {
        QLabel *label = makeLabel(page, labelText, calibri(10));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(x - 118, y, 112, 24);
        auto *edit = new QLineEdit(page);
        edit->setObjectName(name);
        edit->setFont(calibri(11));
        edit->setGeometry(x, y, fieldWidth, 24);
        label->setBuddy(edit);
        return edit;
    };

    caption(QStringLiteral("Servidor de correo saliente:"), 50);
    m_serverField = field(QStringLiteral("Servidor SMTP:"), QStringLiteral("EditSMTP"), 78, 230);
    m_portField = field(QStringLiteral("Puerto:"), QStringLiteral("EditPort"), 108, 60);
    // Beside the port: the office's cap on a message ([Correo] TamanoMaximoMB of Irvalta.ini).
    m_maxSizeField = field(QStringLiteral("Máx. (MB):"), QStringLiteral("EditTamanoMaximo"), 108, 50, 314);
    // Only whole numbers from 1 to 100000 can be typed, but the field may be left empty, which
    // means no cap of the office's own.
    m_maxSizeField->setValidator(new QIntValidator(1, 100000, m_maxSizeField));
    m_maxSizeField->setToolTip(QStringLiteral("Tamaño máximo de un mensaje en MB. Vacío: sin límite propio; el "
                                              "límite que anuncia el servidor se respeta igual."));
    m_userField = field(QStringLiteral("Usuario:"), QStringLiteral("EditMailUser"), 138, 230);
    m_passwordField = field(QStringLiteral("Contraseña:"), QStringLiteral("EditMailPass"), 168, 230);
    m_passwordField->setEchoMode(QLineEdit::Password);
    m_passwordField->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    caption(QStringLiteral("Configuración de copia de mensaje"), 208);
    m_copyToField = field(QStringLiteral("CC:"), QStringLiteral("EditCC"), 236, 230);
    caption(QStringLiteral("Configuración de respuesta:"), 276);
    m_replyToField = field(QStringLiteral("Mail (Reply to):"), QStringLiteral("EditMailReply"), 304, 230);

    m_checkConnectionButton = new QPushButton(QStringLiteral("Probar conexión"), page);
    m_checkConnectionButton->setObjectName(QStringLiteral("BtnProbarConexion"));
    m_checkConnectionButton->setGeometry(134, 338, 120, 27);
    connect(m_checkConnectionButton, &QPushButton::clicked, this, &TFormSetup::checkConnection);
}

void TFormSetup::buildMensajes(QWidget *page)
{
    addHeading(page, QStringLiteral("MENSAJES"), 16, 12, kWidth - kColumnWidth - 32);
    m_messageTemplate = new QPlainTextEdit(page);
    m_messageTemplate->setObjectName(QStringLiteral("MemoBody"));
    m_messageTemplate->setLineWrapMode(QPlainTextEdit::NoWrap);

    // Under the template, the placeholders it may use; the template gives up
    // the height the text needs in the page's font.
    QLabel *placeholders = makeLabel(page,
                                     QStringLiteral("En cada mensaje se reemplazan [PERIODO] por el período, "
                                                    "[VENCIMIENTO] por la fecha de vencimiento y [TOTAL] por el "
                                                    "total del propietario."),
                                     calibri(10));
    placeholders->setObjectName(QStringLiteral("LabelMarcadores"));
    placeholders->setWordWrap(true);
    placeholders->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // heightForWidth gives the wrapped text's height at the memo's width. With a height of 45, the
    // text starts at 50 + 312 - 45 = 317 and the template gets 317 - 50 - 6 = 261 pixels, ending 6
    // pixels above the text.
    const int hintHeight = placeholders->heightForWidth(kMemoWidth);
    const int hintTop = kMemoTop + kMemoHeight - hintHeight;
    m_messageTemplate->setGeometry(16, kMemoTop, kMemoWidth, hintTop - kMemoTop - 6);
    placeholders->setGeometry(16, hintTop, kMemoWidth, hintHeight);
}

void TFormSetup::buildOficina(QWidget *page)
{
    // 396 - 32 = 364; the button at x = 16 + 364 - 100 = 280 ends flush with the field's right
    // edge.
    const int width = kWidth - kColumnWidth - 32;
    addHeading(page, QStringLiteral("OFICINA"), 16, 12, width);
    makeLabel(page, QStringLiteral("Carpeta de la oficina:"), calibri(11))->setGeometry(16, 50, width, 22);
    m_officeField = new QLineEdit(page);
    m_officeField->setObjectName(QStringLiteral("EditOficina"));
    m_officeField->setFont(calibri(11));
    m_officeField->setReadOnly(true);
    m_officeField->setGeometry(16, 78, width, 24);
    m_changeOfficeButton = new QPushButton(QStringLiteral("Cambiar..."), page);
    m_changeOfficeButton->setObjectName(QStringLiteral("BtnCambiarOficina"));
    m_changeOfficeButton->setGeometry(16 + width - 100, 110, 100, 27);
    connect(m_changeOfficeButton, &QPushButton::clicked, this, &TFormSetup::chooseOfficeFolder);
    m_officeNote = makeLabel(page, QString(), calibri(10));
    m_officeNote->setObjectName(QStringLiteral("LabelOficina"));
    m_officeNote->setWordWrap(true);
    m_officeNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_officeNote->setGeometry(16, 150, width, 150);
    // Fills the page from the office set in the constructor; setOffice refills it later.
    showOffice();
}

// userChoiceFile is where keepOfficeChoice records a folder chosen on the Oficina page.
void TFormSetup::setOffice(const data::OfficeFolders &office, const QString &userChoiceFile)
{
    m_office = office;
    m_userChoiceFile = userChoiceFile;
    showOffice();
}

void TFormSetup::showOffice()
{
    m_officeField->setText(QDir::toNativeSeparators(m_office.working));
    // Only the per-user folder of an installed program is the user's to
    // choose; a copy run from a folder keeps its own layout.
    m_changeOfficeButton->setEnabled(m_office.perUser);
    m_officeNote->setText(
        m_office.perUser
            ? QStringLiteral("En esta carpeta se guardan la configuración (Irvalta.ini, IrvaMailer.dat y Body.dat), "
                             "los PDF de cada liquidación y, si no se eligió otra, la carpeta Tablas con las tablas "
                             "de la base de datos. Una carpeta nueva se usa desde el próximo inicio del programa.")
            : QStringLiteral("El programa se ejecuta desde una carpeta propia: la configuración se lee de esta "
                             "carpeta de trabajo, y los PDF y la carpeta Tablas están junto al programa (%1).")
                  .arg(QDir::toNativeSeparators(m_office.besideProgram)));
}

// Changes only the field; nothing is written until Aceptar. An empty answer, such as a cancelled
// folder dialog, leaves the field as it was, and cleanPath normalises the chosen path before it is
// shown.
void TFormSetup::chooseOfficeFolder()
{
    const QString folder = m_prompts.chooseFolder(this, QStringLiteral("Carpeta de la oficina"),
                                                  QDir::fromNativeSeparators(m_officeField->text()));
    if (!folder.isEmpty())
        m_officeField->setText(QDir::toNativeSeparators(QDir::cleanPath(folder)));
}

// The fields are refilled before the base class shows the dialog, so the first paint already shows
// the stored values.
void TFormSetup::showEvent(QShowEvent *event)
{
    showStoredSettings();
    QDialog::showEvent(event);
}

void TFormSetup::showStoredSettings()
{
    // Unsaved typing of an earlier showing is dropped here.
    const mailsettings::MailSettings &stored = m_stored;
    m_serverField->setText(stored.SMTP);
    m_portField->setText(stored.PORT);
    m_userField->setText(stored.USER);
    m_passwordField->setText(stored.PASS);
    m_copyToField->setText(stored.CC);
    m_replyToField->setText(stored.MAIL);
    // A missing key, or a missing Irvalta.ini, leaves the field empty.
    m_maxSizeField->setText(data::readProgramSetting(iniPath(), QLatin1String(mail::mailaccount::kSection),
                                                     QLatin1String(mail::mailaccount::kMaxMessageMegabytes))
                                .value_or(QString()));
    // Also drops a folder that was picked but never accepted at an earlier showing.
    m_officeField->setText(QDir::toNativeSeparators(m_office.working));
    // When readBody gives nothing, the template keeps its earlier text.
    if (const auto body = mailsettings::readBody(mailsettings::bodyFileName()))
        m_messageTemplate->setPlainText(body->join(u'\n'));
}

// Both sides are trimmed before they are compared. With "25" stored, typing " 25 " writes nothing,
// while clearing the field writes an empty value.
Status TFormSetup::saveMaxMessageSize() const
{
    const QString section = QLatin1String(mail::mailaccount::kSection);
    const QString key = QLatin1String(mail::mailaccount::kMaxMessageMegabytes);
    const QString typed = m_maxSizeField->text().trimmed();
    // Irvalta.ini is left alone when nothing changed (it need not even exist).
    if (typed == data::readProgramSetting(iniPath(), section, key).value_or(QString()).trimmed())
        return {};
    return data::writeProgramSetting(iniPath(), section, key, typed);
}

// Resolved against the current directory at each call, like the other files the dialog reads and
// writes.
QString TFormSetup::iniPath()
{
    return QDir::current().filePath(QLatin1String(data::kDatabaseSettingsFile));
}

// Empty text gives no lines at all rather than one empty line. "a\nb\n" gives "a", "b" and a final
// empty line, so Body.dat keeps the trailing newline.
QStringList TFormSetup::memoLines() const
{
    const QString text = m_messageTemplate->toPlainText();
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

mailsettings::MailSettings TFormSetup::typedSettings() const
{
    mailsettings::MailSettings typed;
    typed.SMTP = m_serverField->text();
    typed.PORT = m_portField->text();
    typed.USER = m_userField->text();
    typed.PASS = m_passwordField->text();
    typed.CC = m_copyToField->text();
    typed.MAIL = m_replyToField->text();
    return typed;
}

// Whether or not the saves succeed, the office choice is then handled and the dialog closes; after
// a failure the stored values stay unchanged and only the message reports it.
void TFormSetup::acceptSettings()
{
    const mailsettings::MailSettings typed = typedSettings();

    // Each step only after the one before it succeeded: a settings file that
    // could not be written leaves Body.dat and the stored values as they were.
    const QStringList lines = mailsettings::settingsFileLines(typed, m_passwordKey);
    // The message names the file that could not be saved and why.
    const auto saving = [](const QString &file, Status status) -> Status {
        // Success passes through unchanged; a failure gets the file's full native path put before
        // its error.
        if (status)
            return status;
        return Failure{QDir::toNativeSeparators(QDir::current().filePath(file)) + QStringLiteral(": ")
                       + status.error()};
    };
    Status saved = saving(mailsettings::settingsFileName(),
                          mailsettings::writeSettingsFile(mailsettings::settingsFileName(), lines));
    if (saved)
        saved = saving(mailsettings::bodyFileName(),
                       mailsettings::writeBody(mailsettings::bodyFileName(), memoLines()));
    if (saved)
        saved = saveMaxMessageSize();
    if (saved)
        m_stored = typed;
    else
        m_prompts.message(this, kFileProblem + QStringLiteral("\n\n") + saved.error());
    // Runs whatever the outcome of the saves above, so a chosen office folder is kept even when a
    // file could not be written.
    keepOfficeChoice();
    accept();
}

// Nothing to do for a layout that is not per-user, or when the field still shows the working
// folder.
void TFormSetup::keepOfficeChoice()
{
    const QString chosen = QDir::fromNativeSeparators(m_officeField->text());
    if (!m_office.perUser || chosen == m_office.working)
        return;
    if (const Status kept = data::setUserOfficeFolder(m_userChoiceFile, chosen); !kept) {
        m_prompts.message(this, kept.error());
        return;
    }
    // Both folders become the chosen one, so the next showing puts it in the field and a later
    // Aceptar does not record it again.
    m_office.working = m_office.besideProgram = chosen;
    m_prompts.message(this,
                      QStringLiteral("La carpeta de la oficina será %1 desde el próximo inicio del programa.")
                          .arg(QDir::toNativeSeparators(chosen)));
}

// m_checking guards against a second check: processEvents runs while the server is awaited, so a
// new click could otherwise start a check inside this one.
void TFormSetup::checkConnection()
{
    if (m_checking)
        return;
    // The account as typed, with the rest of Irvalta.ini, exactly as a
    // sending run would take it.
    const Warned<mail::SmtpSettings> settings = mail::mailaccount::smtpSettings(typedSettings(), iniPath(), QString());

    // The window stays painted while the server is waited for; nothing in it
    // can be changed or closed until the check ends.
    m_checking = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_sections->setEnabled(false);
    m_acceptButton->setEnabled(false);
    m_cancelButton->setEnabled(false);
    // Only the first hook of the check is given, and it keeps the event loop turning so the window
    // repaints.
    const mail::ConnectionCheck check = mail::checkSmtpConnection(*settings,
                                                                  {[] { QCoreApplication::processEvents(); }, {}, {}});
    m_cancelButton->setEnabled(true);
    m_acceptButton->setEnabled(true);
    m_sections->setEnabled(true);
    QApplication::restoreOverrideCursor();
    m_checking = false;

    // The report always comes from the check; a failure gets a heading line, and any warnings from
    // reading the account are added after a blank line.
    QString report = check.ok ? check.report : QStringLiteral("La prueba de conexión falló.\n") + check.report;
    if (!settings.warnings().isEmpty())
        report += QStringLiteral("\n\n") + settings.warningText();
    if (check.ok)
        m_prompts.message(this, report);
    else
        m_prompts.warning(this, report);
}

// Escape and the window's close both reach here, so ignoring them during a check keeps the dialog
// open until the check has ended.
void TFormSetup::reject()
{
    if (!m_checking)
        QDialog::reject();
}

int TFormSetup::labelColor(int section) const
{
    return section == m_selected ? 0xFFFFFF : 0x000000;
}

// The colour is recorded per index before the strip is painted; section must be a valid strip
// index.
void TFormSetup::setStripColor(int section, int color)
{
    m_stripColors[section] = color;
    fillBackground(m_menuStrips.at(section), color);
}

void TFormSetup::chooseSection(int section)
{
    selectSection(section);
    // The click comes with the mouse over the entry: the strips take the
    // colours of that entry under the mouse, now as the selected one, so the
    // highlight follows the section shown.
    highlightEntry(section);
}

// Only the label colours and the shown page change here; the strip colours are left to the caller.
void TFormSetup::selectSection(int section)
{
    m_selected = section;
    for (int i = 0; i < m_menuLabels.size(); ++i) {
        QPalette palette = m_menuLabels.at(i)->palette();
        palette.setColor(QPalette::WindowText, i == section ? Qt::white : Qt::black);
        m_menuLabels.at(i)->setPalette(palette);
    }
    m_sections->setCurrentIndex(section);
}

// The hovered strip takes kMenuHotSelected if it is selected and kMenuHot otherwise; every other
// strip takes kBanner if selected and kMenuColumn if not. With Correo selected and the mouse on
// Oficina: Oficina kMenuHot, Correo kBanner, Mensajes kMenuColumn.
void TFormSetup::highlightEntry(int section)
{
    for (int i = 0; i < m_menuStrips.size(); ++i) {
        const bool selected = i == m_selected;
        if (i == section)
            setStripColor(i, selected ? colors::kMenuHotSelected : colors::kMenuHot);
        else
            setStripColor(i, selected ? colors::kBanner : colors::kMenuColumn);
    }
}

// This also replaces the grey the constructor gave the unselected strips, from the first move off
// the entries.
void TFormSetup::leaveEntries()
{
    // The selected strip keeps whatever colour it has.
    for (int i = 0; i < m_menuStrips.size(); ++i) {
        if (i != m_selected)
            setStripColor(i, colors::kMenuColumn);
    }
}

bool TFormSetup::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A right click on an entry is taken here as well, but it chooses nothing.
    if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress) {
        for (int i = 0; i < m_menuStrips.size(); ++i) {
            if (watched == m_menuStrips.at(i) || watched == m_menuLabels.at(i)) {
                if (type == QEvent::MouseMove)
                    highlightEntry(i);
                else if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                    chooseSection(i);
                // Not handed on to the column, whose own move would undo the
                // entry's highlight.
                return true;
            }
        }
        // Reached only for moves outside every entry: over the bare column or over any page.
        if (type == QEvent::MouseMove
            && (watched == m_menuColumn || m_sections->indexOf(qobject_cast<QWidget *>(watched)) >= 0))
            leaveEntries();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace irvalta::app
