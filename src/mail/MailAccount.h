#pragma once

#include "mail/SmtpSettings.h"
#include "mail/MailSettings.h"
#include "util/Result.h"

#include <QString>

namespace irvalta::data {
class TDM1;
}

namespace irvalta::mail {

// The mail account a sending run uses is made of two files: the six values
// of IrvaMailer.dat (server, port, user, password, copy, sender), which keeps
// exactly the lines the office's earlier program wrote, and the section
// [Correo] of Irvalta.ini for everything else (docs/settings.md):
//
//   [Correo]
//   ServidorTLS=smtp.gmail.com      host that always goes over TLS on PuertoTLS
//   PuertoTLS=587
//   ArchivoCA=certificados/oficina.pem
//   PermitirClaveSinCifrar=no
//   NombreRemitente=Estudio Ferreyra
//   EsperaConexion=30               seconds
//   EsperaRespuesta=60              seconds
//   TamanoMaximoMB=20               the office's cap on a message, in MB of 1 048 576 bytes; none when absent
//
// Keys are matched without regard to case; an absent or blank key takes its
// default. ArchivoCA is taken from the folder of Irvalta.ini when relative.
namespace mailaccount {

// The names of the keys, for messages and documentation.
inline constexpr const char *kSection = "Correo";
inline constexpr const char *kTlsHost = "ServidorTLS";
inline constexpr const char *kTlsPort = "PuertoTLS";
inline constexpr const char *kCaFile = "ArchivoCA";
inline constexpr const char *kAllowPlainLogin = "PermitirClaveSinCifrar";
inline constexpr const char *kSenderName = "NombreRemitente";
inline constexpr const char *kConnectTimeout = "EsperaConexion";
inline constexpr const char *kResponseTimeout = "EsperaRespuesta";
inline constexpr const char *kMaxMessageMegabytes = "TamanoMaximoMB";
inline constexpr qint64 kMegabyte = 1024 * 1024;

// The account for a sending run: the stored values of IrvaMailer.dat as they
// are (the password already deciphered), the rest from Irvalta.ini at
// `iniPath`. NombreRemitente defaults to `officeName`. A value that cannot be
// used (a port or time that is not a whole number in range, a yes/no that is
// neither) keeps its default with a warning naming the key; so does a
// settings file that exists but cannot be read.
Warned<SmtpSettings> smtpSettings(const mailsettings::MailSettings &stored, const QString &iniPath,
                                  const QString &officeName);

// The office's name: NOMBRE of the first row of Admin.DB, blanks around it
// dropped; empty when the table is not open or has no row.
QString officeName(data::TDM1 &dm);

} // namespace mailaccount
} // namespace irvalta::mail
