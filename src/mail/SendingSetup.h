#pragma once

#include "mail/SendingRun.h"
#include "util/RecipientRow.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace irvalta::data {
class TDM1;
struct ShownSettlement;
} // namespace irvalta::data

namespace irvalta::mailsettings {
struct MailSettings;
}

namespace irvalta::mail {

// Where a sending run finds its files.
struct SendingPlaces {
    QString workFolder;     // the building folders of the documents (the program's folder)
    QString settingsFolder; // Irvalta.ini and Body.dat (the working folder)
};

// Everything "Enviar Informes" sends from, gathered the same way for the
// window and the command line: the rows and the test box as given; the
// account from the six stored values of `mail` and Irvalta.ini
// (mailaccount::smtpSettings); the message template from Body.dat; the
// settlement shown; the owners' units from Propieta.DB. The
// period is DESCRIPCIO of the settlement row (EDIFICIO, PLANILLA, CUENTA 0),
// on which CtaEdificio.DB is left standing. The input looks owners up in
// `dm`, which must outlive it.
//
// Settings that could not be used (Irvalta.ini unreadable, a value out of
// range) go to *problems, one line each; the run goes on with defaults.
SendingRunInput sendingRunInput(data::TDM1 &dm, const data::ShownSettlement &shown,
                                const mailsettings::MailSettings &mail, const QList<RecipientRow> &rows, bool testMode,
                                const SendingPlaces &places, QStringList *problems = nullptr);

} // namespace irvalta::mail
