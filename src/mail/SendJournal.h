#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace irvalta::mail::sendjournal {

// The record of the messages a settlement's server accepted: "Enviados.txt"
// beside the documents, one line per message, appended and forced to disk
// as soon as the server has taken the message. Unlike Log.txt, which is
// written once at the end of a run, it survives a run that dies half way
// (a crash, a cut, a kill), so that the next run knows who already got his
// documents.
//
// A line is UTF-8, fields separated by tabs, ended by CR LF:
//   owner code, time (ISO 8601 with offset), SHA-256 of the owner's
//   document in hex, Message-ID, the addresses the message went to
// and, for a message the server may have delivered (it had every byte of
// it, but the connection ended before its answer), two more:
//   "posiblemente entregado", the cause
// A line cut short (a kill or a cut during its write) whose owner code is
// whole stands for a message the server had accepted: it reads as possibly
// delivered. Any other line that does not read is reported, never skipped:
// the owner it was about might be mailed twice.
struct Entry {
    int ownerCode = 0;
    QDateTime time;
    QByteArray documentHash; // lower-case hex SHA-256 of the attached document
    QByteArray messageId;    // with its angle brackets
    QString addresses;
    // Why the message is only possibly delivered; empty when the server
    // accepted it.
    QString possiblyDelivered{};

    bool operator==(const Entry &) const = default;
};

// The journal as read: its entries in file order, and the numbers (from 1)
// of the lines that could not be read.
struct Journal {
    QList<Entry> entries;
    QList<int> unreadableLines;
};

QString fileName();
QString path(const QString &settlementFolder);

// Appends the entry's line and forces it to disk (fsync); a torn line the
// file may end in is closed first so that it cannot spoil this one. A
// failure says why the line may not be on disk.
Status append(const QString &settlementFolder, const Entry &entry);

// The journal; empty when there is none. A journal that exists but cannot
// be read is a failure that says why.
Result<Journal> read(const QString &settlementFolder);

// Whether the journal can take a line: made if missing, opened for
// appending; before the first message of a run, so that no message goes
// that could not be recorded.
Status checkWritable(const QString &settlementFolder);

// "Enviados.txt tiene 2 líneas que no se pueden leer (líneas 3 y 7) ...":
// why a run must not send with this journal, or nothing when it may.
QString unreadableText(const QString &settlementFolder, const Journal &journal);

// Lower-case hex SHA-256 of a document's bytes, its creation time left out
// (/CreationDate): the same document made again hashes the same, so only a
// change of what it says marks it as changed. Empty when it cannot be read.
QByteArray fileHash(const QString &filePath);

enum class SentState {
    NotSent,
    Sent,              // the document is the one that was sent
    DocumentChanged,   // sent, but the document has changed since (or is gone)
    PossiblyDelivered, // the server had the whole message but never answered
};

struct OwnerSent {
    SentState state = SentState::NotSent;
    Entry last; // the owner's latest entry when sent
};

// What the journal says of each owner it names: his latest entry, compared
// with the owner's document as it is now (`documentPath` gives the path for
// an owner code).
QHash<int, OwnerSent> sentOwners(const Journal &journal, const std::function<QString(int ownerCode)> &documentPath);

} // namespace irvalta::mail::sendjournal
