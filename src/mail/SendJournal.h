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
// A line without its end (the write was cut) or that does not read as such
// a line is ignored.
struct Entry {
    int ownerCode = 0;
    QDateTime time;
    QByteArray documentHash; // lower-case hex SHA-256 of the attached document
    QByteArray messageId;    // with its angle brackets
    QString addresses;

    bool operator==(const Entry &) const = default;
};

QString fileName();
QString path(const QString &settlementFolder);

// Appends the entry's line and forces it to disk (fsync); a torn line the
// file may end in is closed first so that it cannot spoil this one. A
// failure says why the line may not be on disk.
Status append(const QString &settlementFolder, const Entry &entry);

// Every whole, readable line of the journal, in file order; empty when there
// is no journal.
QList<Entry> read(const QString &settlementFolder);

// Lower-case hex SHA-256 of a document's bytes, its creation time left out
// (/CreationDate): the same document made again hashes the same, so only a
// change of what it says marks it as changed. Empty when it cannot be read.
QByteArray fileHash(const QString &filePath);

enum class SentState {
    NotSent,
    Sent,            // the document is the one that was sent
    DocumentChanged, // sent, but the document has changed since (or is gone)
};

struct OwnerSent {
    SentState state = SentState::NotSent;
    Entry last; // the owner's latest entry when sent
};

// What the journal says of each owner it names: his latest entry, compared
// with the owner's document as it is now (`documentPath` gives the path for
// an owner code).
QHash<int, OwnerSent> sentOwners(const QString &settlementFolder,
                                 const std::function<QString(int ownerCode)> &documentPath);

} // namespace irvalta::mail::sendjournal
