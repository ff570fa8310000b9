#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace irvalta::data {

// Values of the program's settings file Irvalta.ini (the file that also names
// the database location "Irva", DataModule.h), beside the settings of the
// mail account:
//
//   [Correo]
//   ClaveCifrado=7C19E2A0F5B3D
//
// ClaveCifrado is the key that enciphers the mail password in IrvaMailer.dat.
// Its default is the key the settings file has always been written with, so
// files of earlier versions still read; an office that sets another key must
// enter its password again.

// The value of `key` in `[section]` of the settings file: sections and keys
// matched without regard to case, blanks around names and values dropped,
// lines starting with ";" or "#" skipped, Windows-1252 or UTF-8 text.
// Nothing when the file, the section or the key is absent; a failure when
// the file exists but cannot be read.
Result<std::optional<QString>> checkedProgramSetting(const QString &iniPath, const QString &section,
                                                     const QString &key);
// The same, with nothing also for a file that cannot be read: for a value
// whose absence the caller copes with anyway.
std::optional<QString> readProgramSetting(const QString &iniPath, const QString &section, const QString &key);

// Sets `key` in `[section]` of the settings file to `value`, replacing the
// file whole: every other line, comment and blank stays as it was, the line
// that sets the key (the last one, the one that counts) gets the new value,
// a key not there yet goes under the section's heading, and a section not
// there yet is added at the end. The file keeps its code page and line ends;
// a new file is Windows-1252 with CR LF. Fails when the file exists but
// cannot be read, or cannot be written.
Status writeProgramSetting(const QString &iniPath, const QString &section, const QString &key, const QString &value);

// The key the mail settings file's password has always been enciphered with
// (the cipher is mail/Cryptico.h). It is the default of the "password key"
// setting, so files written by earlier versions still read.
inline constexpr char kDefaultPasswordKey[] = "7C19E2A0F5B3D";

// The password key from the settings file at `iniPath`, the default when it
// is not set. A key that the cipher cannot use (more than 16 characters) or a
// file that cannot be read gives the default and a warning for the user.
Warned<QByteArray> passwordKey(const QString &iniPath);

// The consumer-protection notice at the foot of every owner's document:
// "Ante cualquier irregularidad podés llamar al 147, chatear en <Chat> o
// escribirnos en <Pagina> y <Usuario>", the web chat of the city's consumer
// protection office and its social-network page and handle:
//
//   [AvisoConsumidor]
//   Chat=buenosaires.gob.ar
//   Pagina=facebook.com/DefensaConsumidorBA
//   Usuario=@DefConsumidorBA
//
// An absent or blank key takes the default above (the office of the City of
// Buenos Aires). The footer's strip holds two lines of the notice: values
// much longer than these lose the end of the notice.
struct ConsumerNotice {
    QString chat;
    QString page;
    QString handle;
};

ConsumerNotice defaultConsumerNotice();
// The notice's values from the settings file at `iniPath`; a file that
// exists but cannot be read gives the defaults and a warning.
Warned<ConsumerNotice> consumerNotice(const QString &iniPath);

} // namespace irvalta::data
