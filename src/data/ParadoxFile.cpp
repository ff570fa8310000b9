#include "ParadoxFile.h"

#include "data/ParadoxFormat.h"
#include "util/FileProblem.h"
#include "util/PlatformFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <vector>

#include <stdio.h>
extern "C" {
#include <paradox.h>
#include <cerrno>
}

// How a table is read. The whole .DB file is read into memory once (the file
// is opened read-only and never written) and checked against its own header:
// sizes, field descriptors and the data block chain must all lie inside the
// file before anything else looks at it. pxlib then parses the header and
// converts the field values. pxlib 0.6.8 as Debian ships it has defects that
// real files hit, so records are found and memos fetched here:
//
// - Keyed tables are walked along the data block chain (header's first block,
//   then each block's next-block number), which Paradox keeps in key order
//   whatever the physical order of the blocks; pxlib's own walk through the
//   .PX index misreads indexes of more than two levels, and the .PX is not
//   needed to read the rows.
// - An empty long integer, date, time or autoincrement field is four zero
//   bytes; pxlib tests a C long (eight bytes on 64-bit Linux) laid over a
//   four-byte copy, so it takes stack bytes for part of the field and reads
//   it as -2147483648. Every field's bytes are tested for all-zero here
//   before pxlib converts them.
// - Attaching a .MB whose size is a multiple of 4096 bytes (as Paradox always
//   writes them) smashes pxlib's stack while it opens the file, through
//   PX_set_blob_file and PX_set_blob_fp alike, and pxlib trusts the blob
//   pointers it finds there. Memo blocks are decoded here from an in-memory
//   copy of the .MB, every pointer checked against the file.

namespace irvalta::data {

using namespace paradox;

namespace {

struct ReadError {
    QString message;
};

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};

// Collects pxlib's messages for the failure text instead of letting it print.
void collectPxlibMessage(pxdoc_t *, int level, const char *message, void *data)
{
    if (level == PX_Warning || !data || !message)
        return;
    auto *messages = static_cast<QStringList *>(data);
    messages->append(QString::fromLocal8Bit(message).trimmed());
}

// A failure inside pxlib, or in one field's bytes: the reader adds where.
struct LocalError {
    QString message;
};

struct PxlibDeleter {
    void operator()(pxdoc_t *doc) const { PX_delete(doc); }
};

// One pxlib document over the in-memory bytes of a .DB file, which must
// outlive it.
class PxlibDocument {
public:
    explicit PxlibDocument(QByteArray &bytes)
    {
        m_stream.reset(platform::openReadStream(bytes));
        if (!m_stream)
            fail("openReadStream");
        m_doc.reset(PX_new3(collectPxlibMessage, nullptr, nullptr, nullptr, &m_messages));
        if (!m_doc)
            fail("PX_new3");
        if (PX_open_fp(m_doc.get(), m_stream.get()) < 0) {
            // A failed open may leave px_indexdata pointing at memory pxlib
            // has already freed, which PX_delete would free again.
            m_doc->px_indexdata = nullptr;
            fail("PX_open_fp");
        }
    }

    pxdoc_t *get() const { return m_doc.get(); }

    // Every pxlib call that reports failure goes through here.
    int check(int result, const char *call)
    {
        if (result < 0)
            fail(call);
        return result;
    }

private:
    [[noreturn]] void fail(const char *call)
    {
        QString text = QStringLiteral("falló la llamada %1 de pxlib").arg(QLatin1String(call));
        if (!m_messages.isEmpty())
            text += QStringLiteral(": ") + m_messages.join(QStringLiteral("; "));
        throw LocalError{text};
    }

    // Destroyed in reverse: the document, then the stream it reads, then the
    // messages its error handler may still write.
    QStringList m_messages;
    std::unique_ptr<FILE, FileCloser> m_stream;
    std::unique_ptr<pxdoc_t, PxlibDeleter> m_doc;
};

struct Header {
    int recordSize = 0;
    int headerSize = 0;
    int fileType = 0;
    int blockSize = 0;
    int numRecords = 0;
    int fileBlocks = 0;
    int firstBlock = 0;
    int numFields = 0;
    int keyFields = 0;
    int versionByte = 0;
};

struct Block {
    int number = 0;
    qsizetype offset = 0; // of its first record
    int records = 0;
};

class Reader {
public:
    explicit Reader(const QString &path) : m_path(path) {}

    TableData read()
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            fail(platform::readBlockedByAnother(m_path)
                     ? blockedByAnother()
                     : QStringLiteral("no se puede abrir: %1").arg(readProblem(m_path, errno)));
        m_bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            fail(platform::readBlockedByAnother(m_path)
                     ? blockedByAnother()
                     : QStringLiteral("no se puede leer: %1").arg(readProblem(m_path, errno)));
        file.close();

        checkHeader();
        walkChain();
        try {
            PxlibDocument doc(m_bytes);
            return decode(doc);
        } catch (const LocalError &e) {
            fail(e.message);
        }
    }

private:
    // Tables are opened sharing reading and writing with other programs (as
    // QFile opens files), so only another program's exclusive use of the
    // file keeps it from being read.
    static QString blockedByAnother()
    {
        return QStringLiteral("otro programa la tiene abierta en forma exclusiva o bloqueada; ciérrela en ese "
                              "programa o espere a que termine, y vuelva a intentar");
    }

    [[noreturn]] void fail(const QString &reason) const
    {
        throw ReadError{QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_path), reason)};
    }

    // The header's claims are checked against the file before pxlib parses
    // it: pxlib reads whatever is there, so a short or foreign file would
    // have it read past what it was given.
    void checkHeader()
    {
        const char *d = m_bytes.constData();
        const qsizetype size = m_bytes.size();
        if (size < kCommonHeaderEnd)
            fail(QStringLiteral("no es una tabla Paradox (%1 bytes, menos que un encabezado de tabla)").arg(size));
        Header &h = m_header;
        h.recordSize = le16(d + kRecordSize);
        h.headerSize = le16(d + kHeaderSize);
        h.fileType = quint8(d[kFileType]);
        h.blockSize = quint8(d[kBlockSizeKb]) * 1024;
        h.numRecords = int(le32(d + kNumRecords));
        h.fileBlocks = le16(d + kFileBlocks);
        h.firstBlock = le16(d + kFirstBlock);
        h.numFields = qint16(le16(d + kNumFields));
        h.keyFields = qint16(le16(d + kKeyFields));
        h.versionByte = quint8(d[kFileVersion]);

        if (h.versionByte < 3 || h.versionByte > 12 || h.blockSize < 1024 || h.blockSize > 32 * 1024)
            fail(QStringLiteral("no es una tabla Paradox"));
        if (h.fileType == kPrimaryIndex)
            fail(QStringLiteral("es un índice primario (.PX), no una tabla"));
        if (h.fileType != kKeyedTable && h.fileType != kUnkeyedTable)
            fail(QStringLiteral("no es una tabla Paradox (tipo de archivo %1)").arg(h.fileType));
        const bool dataHeader = h.versionByte >= 5;
        const int descriptors = dataHeader ? kDataHeaderEnd : kCommonHeaderEnd;
        if (h.headerSize < descriptors || h.headerSize > size)
            fail(QStringLiteral("encabezado dañado (tamaño del encabezado %1, tamaño del archivo %2)")
                     .arg(h.headerSize)
                     .arg(size));
        if (h.numFields < 1 || h.numFields > 255 || h.keyFields < 0 || h.keyFields > h.numFields)
            fail(QStringLiteral("encabezado dañado (%1 campos, %2 campos de clave)").arg(h.numFields).arg(h.keyFields));
        quint32 encryption = le32(d + kEncryption1);
        if (encryption == kNoEncryptionHere)
            encryption = dataHeader ? le32(d + kEncryption2) : 0;
        if (encryption != 0)
            fail(QStringLiteral("la tabla está protegida con contraseña"));

        // Field descriptors, then the table and field name pointers, the
        // table name and the field names, all inside the header.
        qsizetype at = descriptors;
        if (at + 2 * h.numFields > h.headerSize)
            fail(QStringLiteral("encabezado dañado (descripciones de campos más allá de su final)"));
        int recordSize = 0;
        for (int i = 0; i < h.numFields; ++i, at += 2) {
            const int code = quint8(d[at]);
            const int declared = quint8(d[at + 1]);
            const auto kind = kindOfCode(code);
            if (!kind)
                fail(QStringLiteral("el campo %1 tiene un tipo desconocido 0x%2")
                         .arg(i + 1)
                         .arg(code, 2, 16, QLatin1Char('0')));
            int bytes = fixedSize(*kind);
            if (*kind == FieldKind::Bcd) {
                if (declared > 32)
                    fail(QStringLiteral("campo %1: BCD con %2 decimales").arg(i + 1).arg(declared));
            } else if (bytes != 0 && declared != bytes) {
                fail(QStringLiteral("el campo %1 declara %2 bytes para un tipo que ocupa %3")
                         .arg(i + 1)
                         .arg(declared)
                         .arg(bytes));
            } else if (bytes == 0) {
                bytes = declared;
                if (bytes < (isBlob(*kind) ? kBlobTail : 1))
                    fail(QStringLiteral("el campo %1 declara %2 bytes").arg(i + 1).arg(declared));
            }
            recordSize += bytes;
        }
        if (recordSize != h.recordSize || h.recordSize > h.blockSize - kBlockHeader)
            fail(QStringLiteral("encabezado dañado (tamaño de registro %1, los campos ocupan %2)")
                     .arg(h.recordSize)
                     .arg(recordSize));
        at += 4 + 4 * h.numFields + (h.versionByte >= 12 ? 261 : 79);
        for (int i = 0; i < h.numFields; ++i) {
            while (at < h.headerSize && d[at] != 0)
                ++at;
            if (at++ >= h.headerSize)
                fail(QStringLiteral("encabezado dañado (nombres de campos más allá de su final)"));
        }
    }

    void walkChain()
    {
        const Header &h = m_header;
        const qsizetype present = (m_bytes.size() - h.headerSize) / h.blockSize;
        if (present < h.fileBlocks)
            fail(QStringLiteral("archivo cortado: el encabezado indica %1 bloques y el archivo tiene %2")
                     .arg(h.fileBlocks)
                     .arg(present));
        const int capacity = (h.blockSize - kBlockHeader) / h.recordSize;
        std::vector<bool> seen(size_t(h.fileBlocks) + 1, false);
        qint64 total = 0;
        for (int number = h.firstBlock; number != 0;) {
            if (number > h.fileBlocks)
                fail(QStringLiteral("la cadena de bloques de datos lleva al bloque %1 de %2")
                         .arg(number)
                         .arg(h.fileBlocks));
            if (seen[number])
                fail(QStringLiteral("la cadena de bloques de datos vuelve al bloque %1").arg(number));
            seen[number] = true;
            const qsizetype offset = h.headerSize + qsizetype(number - 1) * h.blockSize;
            const char *block = m_bytes.constData() + offset;
            const int lastRecord = qint16(le16(block + 4));
            if ((lastRecord + h.recordSize) % h.recordSize != 0 || lastRecord < -h.recordSize
                || lastRecord / h.recordSize + 1 > capacity)
                fail(QStringLiteral("bloque de datos %1: la posición %2 del último registro no es un límite de "
                                    "registro dentro del bloque")
                         .arg(number)
                         .arg(lastRecord));
            const int records = lastRecord / h.recordSize + 1; // an empty block stores -record size
            m_chain.append({number, offset + kBlockHeader, records});
            total += records;
            number = le16(block);
        }
        if (total != h.numRecords)
            fail(QStringLiteral("el encabezado indica %1 registros y los bloques de datos tienen %2")
                     .arg(h.numRecords)
                     .arg(total));
    }

    TableData decode(PxlibDocument &doc)
    {
        pxdoc_t *px = doc.get();
        const int numFields = doc.check(PX_get_num_fields(px), "PX_get_num_fields");
        if (numFields != m_header.numFields
            || doc.check(PX_get_recordsize(px), "PX_get_recordsize") != m_header.recordSize
            || doc.check(PX_get_num_records(px), "PX_get_num_records") != m_header.numRecords)
            fail(QStringLiteral("pxlib lee el encabezado de otra manera"));
        const pxhead_t *head = px->px_head;
        m_codePage = CodePage::forNumber(head->px_doscodepage);
        if (!m_codePage)
            m_codePage = CodePage::forNumber(1252); // the office's code page, when the table's is unknown here

        TableData table;
        table.path = m_path;
        table.keyFieldCount = head->px_primarykeyfields;
        QList<int> offsets;
        int offset = 0;
        for (int i = 0; i < numFields; ++i) {
            const pxfield_t *field = PX_get_field(px, i);
            if (!field)
                doc.check(-1, "PX_get_field");
            FieldDef def;
            def.name = m_codePage->decode(field->px_fname, qstrlen(field->px_fname));
            def.kind = *kindOfCode(quint8(field->px_ftype));
            def.size = field->px_flen;
            if (def.kind == FieldKind::Bcd)
                def.decimals = field->px_fdc;
            table.fields.append(def);
            offsets.append(offset);
            offset += def.size;
        }

        table.rows.reserve(m_header.numRecords);
        char *bytes = m_bytes.data();
        for (const Block &block : std::as_const(m_chain)) {
            for (int r = 0; r < block.records; ++r) {
                char *record = bytes + block.offset + qsizetype(r) * m_header.recordSize;
                QList<QVariant> row;
                row.reserve(numFields);
                for (int f = 0; f < numFields; ++f) {
                    try {
                        row.append(value(doc, table.fields[f], record + offsets[f]));
                    } catch (const LocalError &e) {
                        fail(QStringLiteral("bloque de datos %1, registro %2, campo %3: %4")
                                 .arg(block.number)
                                 .arg(r + 1)
                                 .arg(table.fields[f].name, e.message));
                    }
                }
                table.rows.append(std::move(row));
            }
        }
        return table;
    }

    // pxlib's converters answer 1 for a value, 0 for an empty field and
    // -1 for a failure; the all-zero test comes first (see above).
    QVariant value(PxlibDocument &doc, const FieldDef &field, char *data)
    {
        if (allZero(data, field.size))
            return QVariant(); // every kind: an empty field is all zeros
        pxdoc_t *px = doc.get();
        switch (field.kind) {
        case FieldKind::Alpha:
            return m_codePage->decode(data, field.size);
        case FieldKind::Short: {
            short value = 0;
            if (!doc.check(PX_get_data_short(px, data, 2, &value), "PX_get_data_short"))
                return QVariant();
            return int(value);
        }
        case FieldKind::Long:
        case FieldKind::AutoInc:
        case FieldKind::Date:
        case FieldKind::Time: {
            long value = 0;
            if (!doc.check(PX_get_data_long(px, data, 4, &value), "PX_get_data_long"))
                return QVariant();
            if (field.kind == FieldKind::Date)
                return double(value - kDayOffset);
            if (field.kind == FieldKind::Time)
                return double(value) / kMsPerDay;
            return int(value);
        }
        case FieldKind::Number:
        case FieldKind::Currency:
        case FieldKind::Timestamp: {
            double value = 0;
            if (!doc.check(PX_get_data_double(px, data, 8, &value), "PX_get_data_double"))
                return QVariant();
            if (field.kind == FieldKind::Timestamp)
                return value / kMsPerDay - kDayOffset;
            return value;
        }
        case FieldKind::Logical: {
            char value = 0;
            if (!doc.check(PX_get_data_byte(px, data, 1, &value), "PX_get_data_byte"))
                return QVariant();
            return value != 0;
        }
        case FieldKind::Bcd:
            return bcd(data, field.decimals);
        case FieldKind::Bytes:
            return QByteArray(data, field.size);
        case FieldKind::Memo:
        case FieldKind::FormattedMemo: {
            const QByteArray text = blob(data, field.size);
            if (text.isEmpty())
                return QVariant();
            return m_codePage->decode(text.constData(), text.size());
        }
        case FieldKind::Blob:
        case FieldKind::Ole:
        case FieldKind::Graphic: {
            const QByteArray bytes = blob(data, field.size);
            return bytes.isEmpty() ? QVariant() : QVariant(bytes);
        }
        }
        return QVariant();
    }

    // First byte: bit 7 set for positive numbers, the low six bits the
    // decimals; then 32 digit nibbles, decimals last, all inverted when the
    // number is negative. (pxlib's own conversion writes the decimal point
    // of the C locale.)
    static QVariant bcd(const char *data, int decimals)
    {
        const auto *bytes = reinterpret_cast<const unsigned char *>(data);
        const bool negative = !(bytes[0] & 0x80);
        const quint8 flip = negative ? 0x0F : 0x00;
        double value = 0;
        for (int i = 2; i < 34; ++i) {
            const quint8 nibble = quint8(((i % 2) ? bytes[i / 2] : bytes[i / 2] >> 4) & 0x0F) ^ flip;
            if (nibble > 9)
                throw LocalError{QStringLiteral("no es un número BCD")};
            value = value * 10 + nibble;
        }
        double scale = 1;
        for (int i = 0; i < decimals; ++i)
            scale *= 10; // exact up to 10^22: one rounding, in the division
        value /= scale;
        return negative ? -value : value;
    }

    // A blob field: the leader holds the first bytes, then the memo file's
    // block offset | slot, the length and a modification number.
    QByteArray blob(const char *data, int size)
    {
        const int leader = size - kBlobTail;
        const char *tail = data + leader;
        const quint32 pointer = le32(tail);
        const quint32 length = le32(tail + 4);
        if (length == 0)
            return QByteArray();
        if (length <= quint32(leader))
            return QByteArray(data, length);
        const quint32 offset = pointer & ~0xFFu;
        const int slot = int(pointer & 0xFF);
        const QByteArray &mb = memoFile();
        const auto outside = [&] {
            throw LocalError{QStringLiteral("el memo de %1 bytes queda fuera de %2").arg(length).arg(m_memoName)};
        };
        if (offset == 0 || qsizetype(offset) + kMbSubHeader > mb.size())
            outside();
        const char *block = mb.constData() + offset;
        switch (block[0]) {
        case 2: {
            if (slot != 0xFF || le32(block + 3) != length)
                throw LocalError{QStringLiteral("el bloque del memo en %1 no corresponde al registro").arg(m_memoName)};
            if (qsizetype(offset) + kMbSingleHeader + length > mb.size())
                outside();
            return QByteArray(block + kMbSingleHeader, length);
        }
        case 3: {
            if (slot >= kMbSubSlots)
                throw LocalError{QStringLiteral("la posición de memo %1 no existe en %2").arg(slot).arg(m_memoName)};
            if (qsizetype(offset) + kMbUnit > mb.size())
                outside();
            const auto *entry = reinterpret_cast<const unsigned char *>(block + kMbSubHeader + 5 * slot);
            const int start = entry[0] * kMbSubChunk;
            const quint32 stored = quint32(entry[1] - 1) * kMbSubChunk + entry[4];
            if (start == 0 || entry[4] == 0)
                throw LocalError{QStringLiteral("el memo fue borrado de %1").arg(m_memoName)};
            if (entry[1] == 0 || stored != length || start < kMbSubFirstData || start + length > quint32(kMbUnit))
                throw LocalError{
                    QStringLiteral("la posición del memo en %1 no corresponde al registro").arg(m_memoName)};
            return QByteArray(block + start, length);
        }
        default:
            throw LocalError{
                QStringLiteral("el memo apunta a un bloque de tipo %1 en %2").arg(int(block[0])).arg(m_memoName)};
        }
    }

    // The .MB beside the table, found whatever the case of its name, read
    // whole on first need.
    const QByteArray &memoFile()
    {
        if (m_memoLoaded)
            return m_memo;
        const QFileInfo info(m_path);
        const QString wanted = info.completeBaseName() + QStringLiteral(".mb");
        m_memoName = info.completeBaseName() + QStringLiteral(".MB");
        const QStringList names = info.dir().entryList(QDir::Files);
        for (const QString &name : names) {
            if (name.compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            m_memoName = name;
            QFile file(info.dir().filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                throw LocalError{QStringLiteral("no se puede abrir %1: %2").arg(name, readProblem(file.fileName(), errno))};
            m_memo = file.readAll();
            if (file.error() != QFileDevice::NoError)
                throw LocalError{QStringLiteral("no se puede leer %1: %2").arg(name, readProblem(file.fileName(), errno))};
            if (m_memo.size() < kMbUnit || m_memo.at(0) != 0)
                throw LocalError{QStringLiteral("%1 no es un archivo de memos de Paradox").arg(name)};
            m_memoLoaded = true;
            return m_memo;
        }
        throw LocalError{QStringLiteral("falta el archivo de memos %1").arg(m_memoName)};
    }

    QString m_path;
    QByteArray m_bytes;
    Header m_header;
    QList<Block> m_chain;
    const CodePage *m_codePage = nullptr;
    QByteArray m_memo;
    QString m_memoName;
    bool m_memoLoaded = false;
};

} // namespace

Result<TableData> readParadoxTable(const QString &path)
{
    try {
        return Reader(path).read();
    } catch (const ReadError &e) {
        return Failure{e.message};
    }
}

} // namespace irvalta::data
