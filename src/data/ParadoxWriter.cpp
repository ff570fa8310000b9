/*
 * Encodes a `TableData` into the bytes of a Paradox table file, plus a primary index when the
 * table has key fields and a memo file when it has blob fields, then writes them next to each
 * other. `Encoder::run` calls its steps in a fixed order, and each step fills members the later
 * ones read. `checkLayout` sets the code page and block size. `checkFields` computes field
 * offsets, record size and key size. `encodeRows` turns values into record bytes sorted by key,
 * and sends long blobs to `MemoFile`. `placeBlocks` assigns records to blocks, and `tableFile` and
 * `indexFile` lay out the files. Any problem throws `EncodeError`, which `encodeParadoxTable`
 * turns into a `Failure` that names the table file.
 */
#include "ParadoxWriter.h"

#include "data/ParadoxFormat.h"
#include "util/Date.h"
#include "util/TextFile.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace irvalta::data {

using namespace paradox;

namespace {

// Carries a message out of the encoder. It is caught in `encodeRows`, to add the row number, and
// in `encodeParadoxTable`.
struct EncodeError {
    QString message;
};

// Throws instead of returning, so no encoder step goes on with state that failed a check.
[[noreturn]] void fail(const QString &message)
{
    throw EncodeError{message};
}

// Spanish type names used only inside error messages. A value outside the listed enumerators
// yields an empty string.
QString kindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Alpha:
        return QStringLiteral("alfanumérico");
    case FieldKind::Date:
        return QStringLiteral("fecha");
    case FieldKind::Short:
        return QStringLiteral("entero corto");
    case FieldKind::Long:
        return QStringLiteral("entero largo");
    case FieldKind::Currency:
        return QStringLiteral("moneda");
    case FieldKind::Number:
        return QStringLiteral("número");
    case FieldKind::Logical:
        return QStringLiteral("lógico");
    case FieldKind::Memo:
        return QStringLiteral("memo");
    case FieldKind::Blob:
        return QStringLiteral("binario");
    case FieldKind::FormattedMemo:
        return QStringLiteral("memo con formato");
    case FieldKind::Ole:
        return QStringLiteral("OLE");
    case FieldKind::Graphic:
        return QStringLiteral("gráfico");
    case FieldKind::Time:
        return QStringLiteral("hora");
    case FieldKind::Timestamp:
        return QStringLiteral("fecha y hora");
    case FieldKind::AutoInc:
        return QStringLiteral("autoincremental");
    case FieldKind::Bcd:
        return QStringLiteral("BCD");
    case FieldKind::Bytes:
        return QStringLiteral("bytes");
    }
    return QString();
}

// Record bytes of the numeric kinds: big-endian, sign bit flipped.
void putFlipped(char *p, quint64 bits, int size)
{
    // Writes the low `size` bytes of `bits` most significant first, then toggles the top bit. A
    // Short 5 gives bytes 00 05, stored as 80 05. A Short -1 gives FF FF, stored as 7F FF. So
    // negatives sort below positives bytewise, and zero (80 00) differs from the all-zero empty
    // field.
    for (int i = size - 1; i >= 0; --i, bits >>= 8)
        p[i] = char(bits & 0xFF);
    p[0] = char(quint8(p[0]) ^ 0x80);
}

void putDouble(char *p, double value)
{
    // Raw IEEE bits of the double, taken via `memcpy`. They are then written most significant byte
    // first.
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 7; i >= 0; --i, bits >>= 8)
        p[i] = char(bits & 0xFF);
    // Positive numbers get the sign bit set, negative ones are inverted
    // whole, so that the bytes sort as the values do and 0.0 is not empty.
    if (value >= 0) {
        // Example: 1.0 has bits 3FF0000000000000, stored as BF F0 00… -1.0 is inverted whole into
        // 40 0F FF… -0.0 passes `value >= 0`, so its bytes match +0.0 (80 00…).
        p[0] = char(quint8(p[0]) | 0x80);
    } else {
        for (int i = 0; i < 8; ++i)
            p[i] = char(~quint8(p[i]));
    }
}

// Suballocated and single blocks of a memo file, filled as Paradox fills a
// fresh file: a 4 KiB header, then blocks in the order blobs arrive.
class MemoFile {
public:
    // The header block fills the first unit. Because the buffer only ever grows by whole units,
    // every block offset is a multiple of `kMbUnit`, and its low byte is free to carry the slot
    // number in a pointer.
    MemoFile() : m_bytes(kMbUnit, '\0')
    {
        m_bytes[0] = 0;                          // header block
        putLe16(m_bytes.data() + 1, 1);          // one 4 KiB unit
        putLe16(m_bytes.data() + 3, kModNumber); // modification count
        // Allocation parameters as Paradox writes them.
        putLe16(m_bytes.data() + 0x0B, kMbUnit);
        putLe16(m_bytes.data() + 0x0D, kMbUnit);
        m_bytes[0x10] = char(kMbSubChunk);
        putLe16(m_bytes.data() + 0x11, kMbSubSlots);
        putLe16(m_bytes.data() + 0x13, kSingleThreshold);
    }

    // Stores a blob too long for its leader; returns the record's pointer
    // (offset of the block | slot, 0xFF for a block of its own).
    quint32 add(const QByteArray &data)
    {
        // A blob longer than `kSingleThreshold` gets a type-2 block of its own, sized in whole
        // units. Shorter ones share type-3 suballocated blocks.
        const auto length = quint32(data.size());
        if (length > kSingleThreshold) {
            const qsizetype offset = m_bytes.size();
            // Rounds header plus data up to whole units, so the block's tail after the data stays
            // zero.
            const qsizetype units = (kMbSingleHeader + length + kMbUnit - 1) / kMbUnit;
            m_bytes.append(QByteArray(units * kMbUnit, '\0'));
            char *block = m_bytes.data() + offset;
            block[0] = 2;
            putLe16(block + 1, quint32(units));
            putLe32(block + 3, length);
            putLe16(block + 7, kModNumber);
            std::memcpy(block + kMbSingleHeader, data.constData(), length);
            // Marks a block of its own with 0xFF in the pointer's low byte, where a shared block
            // puts its slot number.
            return quint32(offset) | 0xFF;
        }
        // Rounds the length up to whole sub-chunks.
        const int chunks = int((length + kMbSubChunk - 1) / kMbSubChunk);
        // A new shared block is opened when none exists yet (offset 0 is the header block), when
        // every slot has been used (`m_nextSlot` fell below 0), or when the data would run past
        // the unit.
        if (m_subOffset == 0 || m_nextSlot < 0 || m_nextChunk + chunks > kMbUnit / kMbSubChunk) {
            m_subOffset = m_bytes.size();
            m_bytes.append(QByteArray(kMbUnit, '\0'));
            m_bytes[m_subOffset] = 3;
            putLe16(m_bytes.data() + m_subOffset + 1, 1);
            // Slots are handed out from the highest index down, while data chunks are placed from
            // `kMbSubFirstData` upward.
            m_nextSlot = kMbSubSlots - 1;
            m_nextChunk = kMbSubFirstData / kMbSubChunk;
        }
        char *block = m_bytes.data() + m_subOffset;
        // Each slot is 5 bytes: first chunk, chunk count, modification number, and the count of
        // bytes used in the last chunk.
        char *slot = block + kMbSubHeader + 5 * m_nextSlot;
        slot[0] = char(m_nextChunk);
        slot[1] = char(chunks);
        putLe16(slot + 2, kModNumber);
        // A length that is an exact multiple of the chunk size records a full chunk here, not 0.
        // With a 16-byte chunk, 32 gives 16 and 33 gives 1.
        slot[4] = char((length - 1) % kMbSubChunk + 1);
        std::memcpy(block + m_nextChunk * kMbSubChunk, data.constData(), length);
        // The slot number rides in the low byte of the unit-aligned block offset.
        const quint32 pointer = quint32(m_subOffset) | quint32(m_nextSlot);
        m_nextChunk += chunks;
        --m_nextSlot;
        return pointer;
    }

    const QByteArray &bytes() const { return m_bytes; }

    static constexpr quint16 kModNumber = 1; // as a restructure leaves it
    static constexpr quint32 kSingleThreshold = 2048;

private:
    QByteArray m_bytes;
    // Offset of the shared block being filled; 0 means none is open.
    qsizetype m_subOffset = 0;
    // Next free slot, counting down; -1 forces a new block on the first short blob.
    int m_nextSlot = -1;
    // Next free chunk index within the open shared block.
    int m_nextChunk = 0;
};

// Holds references to the table and layout, so both must outlive the encoder. Members are filled
// step by step by `run`.
class Encoder {
public:
    Encoder(const TableData &table, const ParadoxLayout &layout) : m_table(table), m_layout(layout) {}

    // The order matters. `checkFields` needs the code page and block size, `encodeRows` needs the
    // field offsets, and `placeBlocks` needs the record count. `tableFile` reads `m_autoInc`, and
    // `indexFile` reads the sorted records.
    ParadoxFiles run()
    {
        checkLayout();
        checkFields();
        encodeRows();
        placeBlocks();
        ParadoxFiles files;
        files.db = tableFile();
        if (m_table.keyFieldCount > 0)
            files.px = indexFile();
        if (m_hasBlobFields)
            files.mb = m_memo.bytes();
        return files;
    }

private:
    // One index entry. Level-1 entries point at data blocks; higher levels point at index blocks.
    struct IndexEntry {
        QByteArray key;
        int block = 0;   // DB block (level 1) or index block it points at
        int records = 0; // records under it
    };

    void checkLayout()
    {
        // Only versions 4, 5 and 7 are accepted.
        if (m_layout.version != 4 && m_layout.version != 5 && m_layout.version != 7)
            fail(QStringLiteral("versión de Paradox %1 no admitida (4, 5 o 7)").arg(m_layout.version));
        static const QList<int> sizes{1, 2, 4, 8, 16, 32};
        if (!sizes.contains(m_layout.blockSizeKb))
            fail(QStringLiteral("el tamaño de bloque de %1 KiB no es 1, 2, 4, 8, 16 ni 32").arg(m_layout.blockSizeKb));
        if (m_layout.recordsPerBlock < 0 || m_layout.freeBlocks < 0)
            fail(QStringLiteral("registros por bloque o bloques libres negativos"));
        // 0 means no cap on entries per index block. A cap of 1 would never shrink a level to one
        // root block, so the loop in `indexFile` would not end.
        if (m_layout.indexEntriesPerBlock == 1 || m_layout.indexEntriesPerBlock < 0)
            fail(QStringLiteral("un bloque de índice debe tener al menos 2 entradas"));
        // Returns null for pages it cannot convert. The pointer is used by every later encoding
        // step.
        m_codePage = CodePage::forNumber(m_layout.codePage);
        if (!m_codePage)
            fail(QStringLiteral("la página de códigos %1 no es una página de un byte que este sistema convierta")
                     .arg(m_layout.codePage));
        m_blockSize = m_layout.blockSizeKb * 1024;
    }

    // Key fields are the leading `keyFieldCount` fields. So the key is a prefix of each record,
    // which `encodeRows` compares with `memcmp`.
    void checkFields()
    {
        const auto &fields = m_table.fields;
        if (fields.isEmpty() || fields.size() > 255)
            fail(QStringLiteral("una tabla tiene de 1 a 255 campos, no %1").arg(fields.size()));
        if (m_table.keyFieldCount < 0 || m_table.keyFieldCount > qMin(16, int(fields.size())))
            fail(QStringLiteral("%1 campos de clave (de 0 a 16, y no más que la cantidad de campos)")
                     .arg(m_table.keyFieldCount));
        QSet<QString> names;
        for (int i = 0; i < fields.size(); ++i) {
            const FieldDef &f = fields[i];
            const QString where = QStringLiteral("campo %1").arg(f.name);
            // The length limit counts characters before encoding.
            if (f.name.isEmpty() || f.name.size() > 25 || f.name.contains(QChar(0)))
                fail(QStringLiteral("campo %1: un nombre tiene de 1 a 25 caracteres").arg(i + 1));
            if (!m_codePage->encode(f.name))
                fail(where
                     + QStringLiteral(": el nombre no se puede escribir en la página de códigos %1")
                           .arg(m_codePage->number()));
            // Names are compared in upper case, so "Nombre" and "NOMBRE" clash.
            if (names.contains(f.name.toUpper()))
                fail(where + QStringLiteral(": declarado dos veces"));
            names.insert(f.name.toUpper());
            if (m_layout.version == 4 && !existsInVersion4(f.kind))
                fail(where + QStringLiteral(": Paradox 4 no tiene campos de tipo %1").arg(kindName(f.kind)));
            // `fixedSize` returning 0 marks a kind whose size comes from `FieldDef::size`. For
            // fixed kinds, a declared size of 0 means "use the fixed size".
            int size = fixedSize(f.kind);
            if (size == 0) {
                size = f.size;
                int low = 1, high = 255;
                // A memo needs at least one leader byte in front of the `kBlobTail` tail. Other
                // blob kinds may have an empty leader.
                if (f.kind == FieldKind::Memo || f.kind == FieldKind::FormattedMemo)
                    low = 1 + kBlobTail, high = 240 + kBlobTail;
                else if (isBlob(f.kind))
                    low = kBlobTail, high = 240 + kBlobTail;
                if (size < low || size > high)
                    fail(where
                         + QStringLiteral(": un campo de tipo %1 ocupa de %2 a %3 bytes, no %4")
                               .arg(kindName(f.kind))
                               .arg(low)
                               .arg(high)
                               .arg(size));
            } else if (f.size != 0 && f.size != size) {
                fail(where
                     + QStringLiteral(": un campo de tipo %1 ocupa %2 bytes, no %3")
                           .arg(kindName(f.kind))
                           .arg(size)
                           .arg(f.size));
            }
            if (f.kind == FieldKind::Bcd && (f.decimals < 0 || f.decimals > 32))
                fail(where + QStringLiteral(": un campo BCD tiene de 0 a 32 decimales"));
            if (i < m_table.keyFieldCount && isBlob(f.kind))
                fail(where
                     + QStringLiteral(": un campo de tipo %1 no puede formar parte de la clave").arg(kindName(f.kind)));
            if (isBlob(f.kind))
                m_hasBlobFields = true;
            // Fields sit back to back: field i starts at the sum of the sizes before it.
            m_offsets.append(m_recordSize);
            m_sizes.append(size);
            m_recordSize += size;
            if (i < m_table.keyFieldCount)
                m_keySize += size;
        }
        // A record must fit in one block after the block header.
        if (m_recordSize > m_blockSize - kBlockHeader)
            fail(QStringLiteral("un registro de %1 bytes no cabe en un bloque de %2 KiB")
                     .arg(m_recordSize)
                     .arg(m_layout.blockSizeKb));
        // An index entry is the key plus 6 bytes. Requiring two entries per index block keeps
        // `indexFile`'s per-block count at 2 or more.
        if (m_table.keyFieldCount > 0 && m_keySize + 6 > (m_blockSize - kBlockHeader) / 2)
            fail(QStringLiteral("una clave de %1 bytes es demasiado larga para bloques de índice de %2 KiB")
                     .arg(m_keySize)
                     .arg(m_layout.blockSizeKb));
    }

    // Whole doubles are accepted below 9e15, where doubles still hold every integer exactly. Other
    // variant types go through `toLongLong`, so the string "12" converts and "12.5" fails.
    static qint64 integerOf(const QVariant &v, bool *ok)
    {
        if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            *ok = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15;
            return *ok ? qint64(d) : 0;
        }
        return v.toLongLong(ok);
    }

    static double numberOf(const QVariant &v, bool *ok)
    {
        const double d = v.toDouble(ok);
        *ok = *ok && std::isfinite(d);
        return d;
    }

    // Day counts since 30/12/1899; QDate and QDateTime are accepted too.
    static double daysOf(const QVariant &v, bool *ok)
    {
        if (v.typeId() == QMetaType::QDate) {
            *ok = v.toDate().isValid();
            return *ok ? dates::fromQDate(v.toDate()) : 0;
        }
        if (v.typeId() == QMetaType::QDateTime) {
            *ok = v.toDateTime().isValid();
            return *ok ? dates::fromQDateTime(v.toDateTime()) : 0;
        }
        return numberOf(v, ok);
    }

    // Zero-filling first means a null or invalid value leaves the all-zero empty field, and
    // shorter text or bytes come out zero-padded.
    void encodeValue(char *p, int field, const QVariant &v)
    {
        const FieldDef &f = m_table.fields[field];
        const int size = m_sizes[field];
        std::memset(p, 0, size);
        if (!v.isValid() || v.isNull())
            return;
        // The message names the field; `encodeRows` adds the row.
        const auto bad = [&](const QString &why) { fail(QStringLiteral("campo %1: %2").arg(f.name, why)); };
        bool ok = true;
        switch (f.kind) {
        case FieldKind::Alpha: {
            const QString text = v.toString();
            if (text.contains(QChar(0)))
                bad(QStringLiteral("el texto contiene un carácter NUL"));
            const auto bytes = m_codePage->encode(text);
            if (!bytes)
                bad(QStringLiteral("\"%1\" no se puede escribir en la página de códigos %2")
                        .arg(text)
                        .arg(m_codePage->number()));
            // With a single-byte code page, bytes equal characters. Text exactly `size` long is
            // stored with no trailing NUL.
            if (bytes->size() > size)
                bad(QStringLiteral("\"%1\" tiene más de %2 caracteres").arg(text).arg(size));
            std::memcpy(p, bytes->constData(), bytes->size());
            return;
        }
        case FieldKind::Short: {
            const qint64 n = integerOf(v, &ok);
            // -32768 would be stored as all zeros, which is the empty field.
            if (!ok || n < -32767 || n > 32767)
                bad(QStringLiteral("%1 no es un entero corto (de -32767 a 32767)").arg(v.toString()));
            putFlipped(p, quint64(n), 2);
            return;
        }
        case FieldKind::Long:
        case FieldKind::AutoInc: {
            const qint64 n = integerOf(v, &ok);
            // The range stops at -2147483647 for the same reason as the Short case: -2^31 would be
            // stored as all zeros.
            if (!ok || n < -2147483647LL || n > 2147483647LL)
                bad(QStringLiteral("%1 no es un entero largo").arg(v.toString()));
            putFlipped(p, quint64(n), 4);
            // The largest AutoInc value seen is written into the table header.
            if (f.kind == FieldKind::AutoInc)
                m_autoInc = qMax(m_autoInc, n);
            return;
        }
        case FieldKind::Date: {
            const double days = daysOf(v, &ok);
            // `floor` drops any time of day. `kDayOffset` moves the count onto the stored day
            // numbering, whose limits are checked next.
            const double stored = std::floor(days) + kDayOffset;
            if (!ok || stored < 1 || stored > 3652059) // 1/1/0001 to 31/12/9999
                bad(QStringLiteral("%1 no es una fecha").arg(v.toString()));
            putFlipped(p, quint64(qint64(stored)), 4);
            return;
        }
        case FieldKind::Time: {
            const double days = daysOf(v, &ok);
            if (!ok)
                bad(QStringLiteral("%1 no es una hora").arg(v.toString()));
            // Milliseconds since midnight; the day part is not stored.
            const auto ms = qint64(std::llround((days - std::floor(days)) * kMsPerDay)) % qint64(kMsPerDay);
            putFlipped(p, quint64(ms), 4);
            return;
        }
        case FieldKind::Timestamp: {
            const double days = daysOf(v, &ok);
            const double ms = std::round((days + kDayOffset) * kMsPerDay);
            // Only instants after the stored zero point are accepted.
            if (!ok || ms <= 0)
                bad(QStringLiteral("%1 no es una fecha y hora").arg(v.toString()));
            putDouble(p, ms);
            return;
        }
        case FieldKind::Number:
        case FieldKind::Currency: {
            const double d = numberOf(v, &ok);
            if (!ok)
                bad(QStringLiteral("%1 no es un número").arg(v.toString()));
            putDouble(p, d);
            return;
        }
        case FieldKind::Logical: {
            bool value = v.toBool();
            // Only a real bool is read directly. Anything else must convert to the integer 0 or 1,
            // so the string "true" is rejected.
            if (v.typeId() != QMetaType::Bool) {
                const qint64 n = integerOf(v, &ok);
                if (!ok || (n != 0 && n != 1))
                    bad(QStringLiteral("%1 no es un valor lógico").arg(v.toString()));
                value = n == 1;
            }
            // True and false are both non-zero, so false stays distinct from an empty field.
            p[0] = char(value ? 0x81 : 0x80);
            return;
        }
        case FieldKind::Bcd:
            encodeBcd(p, f, v);
            return;
        case FieldKind::Bytes: {
            const QByteArray bytes = v.toByteArray();
            if (bytes.size() > size)
                bad(QStringLiteral("%1 bytes no caben en %2").arg(bytes.size()).arg(size));
            std::memcpy(p, bytes.constData(), bytes.size());
            return;
        }
        case FieldKind::Memo:
        case FieldKind::FormattedMemo:
        case FieldKind::Blob:
        case FieldKind::Ole:
        case FieldKind::Graphic: {
            QByteArray data;
            if (f.kind == FieldKind::Memo || f.kind == FieldKind::FormattedMemo) {
                const QString text = v.toString();
                const auto bytes = m_codePage->encode(text);
                if (!bytes)
                    bad(QStringLiteral("el texto del memo no se puede escribir en la página de códigos %1")
                            .arg(m_codePage->number()));
                data = *bytes;
            } else {
                data = v.toByteArray();
            }
            if (data.isEmpty())
                return;
            // The tail after the leader holds the memo pointer at +0, the full length at +4 and
            // the modification number at +8. Pointer and number are written only when the blob
            // spills into the memo file.
            const int leader = size - kBlobTail;
            // The leader always holds the first bytes; a blob that fits it
            // whole is not stored in the memo file at all.
            std::memcpy(p, data.constData(), qMin<qsizetype>(leader, data.size()));
            char *tail = p + leader;
            if (data.size() > leader) {
                putLe32(tail, m_memo.add(data));
                putLe16(tail + 8, MemoFile::kModNumber);
            }
            putLe32(tail + 4, quint32(data.size()));
            return;
        }
        }
    }

    // Sign and decimals in the first byte (bit 7 set: positive; bit 6 set:
    // not empty), then 32 digit nibbles with the decimals last; a negative
    // number stores every nibble inverted.
    void encodeBcd(char *p, const FieldDef &f, const QVariant &v)
    {
        bool ok = true;
        const double d = numberOf(v, &ok);
        // Digits of the absolute value, rounded to the field's decimals with the point removed:
        // -12.5 with 2 decimals gives "1250".
        const QString digits = QString::number(std::fabs(d), 'f', f.decimals).remove(QLatin1Char('.'));
        if (!ok || digits.size() > 32)
            fail(QStringLiteral("campo %1: %2 no cabe en un campo BCD").arg(f.name, v.toString()));
        // A value that rounds to all zeros, such as -0.001 with 2 decimals, is stored as positive.
        const bool negative = d < 0 && digits.count(QLatin1Char('0')) != digits.size();
        auto *bytes = reinterpret_cast<unsigned char *>(p);
        bytes[0] = quint8((negative ? 0x40 : 0xC0) | f.decimals);
        const quint8 flip = negative ? 0x0F : 0x00;
        // Nibbles 2..33 fill bytes 1..16, right-aligned. For "1250", nibbles 30..33 get 1, 2, 5,
        // 0, so byte 15 is 0x12 and byte 16 is 0x50. An even nibble index is a high half, an odd
        // one a low half.
        for (int i = 2; i < 34; ++i) {
            const int fromEnd = 33 - i;
            const int digit = fromEnd < digits.size() ? digits.at(digits.size() - 1 - fromEnd).digitValue() : 0;
            const quint8 nibble = quint8(digit) ^ flip;
            if (i % 2)
                bytes[i / 2] = quint8((bytes[i / 2] & 0xF0) | nibble);
            else
                bytes[i / 2] = quint8((bytes[i / 2] & 0x0F) | nibble << 4);
        }
    }

    void encodeRows()
    {
        const auto &rows = m_table.rows;
        QByteArray encoded(rows.size() * m_recordSize, '\0');
        for (qsizetype r = 0; r < rows.size(); ++r) {
            // A row with fewer values than fields has its missing values encoded as null.
            if (rows[r].size() > m_table.fields.size())
                fail(QStringLiteral("la fila %1 tiene %2 valores para %3 campos")
                         .arg(r + 1)
                         .arg(rows[r].size())
                         .arg(m_table.fields.size()));
            char *record = encoded.data() + r * m_recordSize;
            try {
                for (int f = 0; f < m_table.fields.size(); ++f)
                    encodeValue(record + m_offsets[f], f, f < rows[r].size() ? rows[r][f] : QVariant());
            } catch (const EncodeError &e) {
                // Re-throws with the 1-based row number in front of the field message.
                fail(QStringLiteral("fila %1, %2").arg(r + 1).arg(e.message));
            }
        }
        m_count = rows.size();
        // Without a key, records keep the input order.
        if (m_table.keyFieldCount == 0) {
            m_records = encoded;
            return;
        }
        // The encoding makes byte order the order of values.
        std::vector<qsizetype> order(m_count);
        std::iota(order.begin(), order.end(), 0);
        const char *base = encoded.constData();
        // Compares only the key prefix. Because the numeric encodings sort bytewise as their
        // values do, byte order gives value order.
        const auto keyLess = [&](qsizetype a, qsizetype b) {
            return std::memcmp(base + a * m_recordSize, base + b * m_recordSize, m_keySize) < 0;
        };
        // After a stable sort, equal keys are adjacent, so one pass finds every duplicate. The
        // error lists the earlier input row first.
        std::stable_sort(order.begin(), order.end(), keyLess);
        for (size_t i = 1; i < order.size(); ++i)
            if (!keyLess(order[i - 1], order[i]))
                fail(QStringLiteral("las filas %1 y %2 tienen la misma clave primaria")
                         .arg(qMin(order[i - 1], order[i]) + 1)
                         .arg(qMax(order[i - 1], order[i]) + 1));
        // Records are copied into storage order, which `record()` and the block writers read.
        m_records = QByteArray(encoded.size(), Qt::Uninitialized);
        for (size_t i = 0; i < order.size(); ++i)
            std::memcpy(m_records.data() + qsizetype(i) * m_recordSize, base + order[i] * m_recordSize, m_recordSize);
    }

    const char *record(qsizetype index) const { return m_records.constData() + index * m_recordSize; }

    void placeBlocks()
    {
        // How many whole records fit after the block header. `recordsPerBlock` can lower this but
        // not raise it.
        int perBlock = (m_blockSize - kBlockHeader) / m_recordSize;
        if (m_layout.recordsPerBlock > 0)
            perBlock = qMin(perBlock, m_layout.recordsPerBlock);
        // Rounds up; zero rows give zero data blocks.
        const qsizetype chainBlocks = (m_count + perBlock - 1) / perBlock;
        // Block numbers are stored in 16 bits.
        if (chainBlocks + m_layout.freeBlocks > 65535)
            fail(QStringLiteral("%1 registros necesitan más de 65535 bloques").arg(m_count));
        m_perBlock = perBlock;

        // m_physical[c]: file block number (1-based) of chain block c.
        m_physical.resize(chainBlocks);
        // By default chain block c lies at file block c+1.
        if (m_layout.blockOrder.isEmpty()) {
            std::iota(m_physical.begin(), m_physical.end(), 1);
        } else {
            // `blockOrder[position]` names the chain block stored at file block position+1, so it
            // must be a permutation of 1..chainBlocks. The order {2,1} gives `m_physical` {2,1}:
            // chain block 1 is stored second.
            QList<int> sorted = m_layout.blockOrder;
            std::sort(sorted.begin(), sorted.end());
            QList<int> expected(chainBlocks);
            std::iota(expected.begin(), expected.end(), 1);
            if (sorted != expected)
                fail(QStringLiteral("el orden de bloques debe nombrar una vez cada uno de los %1 bloques de datos")
                         .arg(chainBlocks));
            for (int position = 0; position < m_layout.blockOrder.size(); ++position)
                m_physical[m_layout.blockOrder[position] - 1] = position + 1;
        }
    }

    QByteArray tableFile()
    {
        const QList<FieldDef> &fields = m_table.fields;
        const int n = int(fields.size());
        // Table-name field length: 261 bytes for version 7, otherwise 79.
        const int nameLength = m_layout.version >= 7 ? 261 : 79;
        QByteArray tail;
        for (const FieldDef &f : fields) {
            tail.append(char(codeOf(f.kind)));
            // BCD stores its decimal count in place of a size. The pointer difference gives the
            // field's index.
            tail.append(char(f.kind == FieldKind::Bcd ? f.decimals : m_sizes[&f - fields.data()]));
        }
        tail.append(4 + 4 * n, '\0'); // table and field name pointers: memory addresses, never read back
        // The name is the file-name part of the path. A name the code page cannot encode becomes
        // empty. Truncation leaves at least one terminating NUL.
        QByteArray tableName = m_codePage->encode(QFileInfo(m_table.path).fileName()).value_or(QByteArray());
        tableName.truncate(nameLength - 1);
        tail.append(tableName.leftJustified(nameLength, '\0'));
        int namesLength = 0;
        for (const FieldDef &f : fields) {
            // Dereferencing is only reached after `checkFields` has rejected every name the code
            // page cannot encode.
            const QByteArray name = *m_codePage->encode(f.name);
            tail.append(name).append('\0');
            namesLength += int(name.size()) + 1;
        }
        for (int i = 1; i <= n; ++i) {
            char number[2];
            putLe16(number, quint32(i));
            tail.append(number, 2);
        }
        // Nine bytes: the eight letters and the literal's terminating NUL.
        tail.append("ANSIINTL", 9);
        const int used = kDataHeaderEnd + int(tail.size());
        // Rounds up to the next 0x800 boundary, strictly past `used`: a `used` of 0x800 gives a
        // header of 0x1000.
        const int headerSize = (used / 0x800 + 1) * 0x800;

        const qsizetype chainBlocks = m_physical.size();
        // Free blocks come after all data blocks in the file.
        const int fileBlocks = int(chainBlocks) + m_layout.freeBlocks;
        QByteArray file(headerSize + qsizetype(fileBlocks) * m_blockSize, '\0');
        char *h = file.data();
        putLe16(h + kRecordSize, quint32(m_recordSize));
        putLe16(h + kHeaderSize, quint32(headerSize));
        h[kFileType] = char(m_table.keyFieldCount > 0 ? kKeyedTable : kUnkeyedTable);
        h[kBlockSizeKb] = char(m_layout.blockSizeKb);
        putLe32(h + kNumRecords, quint32(m_count));
        putLe16(h + kUsedBlocks, quint32(fileBlocks));
        putLe16(h + kFileBlocks, quint32(fileBlocks));
        // First and last blocks follow the chain, not the file positions, so a custom `blockOrder`
        // changes them.
        putLe16(h + kFirstBlock, chainBlocks ? quint32(m_physical.first()) : 0);
        putLe16(h + kLastBlock, chainBlocks ? quint32(m_physical.last()) : 0);
        putLe16(h + 0x12, 12); // a change counter; fresh tables carry 12
        putLe16(h + kNumFields, quint32(n));
        putLe16(h + kKeyFields, quint32(m_table.keyFieldCount));
        putLe32(h + kEncryption1, kNoEncryptionHere);
        h[kSortOrder] = 0x62;
        h[0x2D] = 2; // change counts
        h[0x2E] = 1;
        h[kFileVersion] = char(versionByte(m_layout.version));
        putLe16(h + 0x3A, quint32(fileBlocks));
        h[0x3E] = 0x1F;
        h[0x3F] = 0x0F;
        putLe32(h + kAutoInc, quint32(m_autoInc));
        // The free list starts at the block right after the data blocks.
        putLe16(h + kFirstFreeBlock, m_layout.freeBlocks ? quint32(chainBlocks + 1) : 0);
        putLe16(h + 0x51, quint32(kDataHeaderEnd + n * 8 + 4 + nameLength + namesLength + 9));
        h[0x56] = 0x20;
        // Data header of version 4 and later.
        putLe16(h + 0x58, 0x0100 | quint32(versionByte(m_layout.version)));
        putLe16(h + 0x5A, 0x0100 | quint32(versionByte(m_layout.version)));
        putLe16(h + 0x64, quint32(n + 1));
        putLe16(h + 0x66, quint32(0x20 + n * 6 + 4 + nameLength + namesLength));
        putLe16(h + kCodePage, quint32(m_codePage->number()));
        h[0x6C] = 1;
        h[0x6D] = 1;
        putLe16(h + 0x6E, quint32(0x18 + n * 8 + 4 + nameLength + namesLength + 8));
        std::memcpy(h + kDataHeaderEnd, tail.constData(), tail.size());

        for (qsizetype c = 0; c < chainBlocks; ++c) {
            char *block = file.data() + headerSize + qsizetype(m_physical[c] - 1) * m_blockSize;
            // Next and previous links use file block numbers. The chain ends have 0.
            putLe16(block, c + 1 < chainBlocks ? quint32(m_physical[c + 1]) : 0);
            putLe16(block + 2, c > 0 ? quint32(m_physical[c - 1]) : 0);
            const qsizetype first = c * m_perBlock;
            const qsizetype count = qMin<qsizetype>(m_perBlock, m_count - first);
            // Offset of the last record in the block: 3 records of 20 bytes give 40.
            putLe16(block + 4, quint32((count - 1) * m_recordSize));
            std::memcpy(block + kBlockHeader, record(first), count * m_recordSize);
        }
        // Emptied blocks keep the records they held, as Paradox leaves them,
        // and link to the next free block.
        for (int i = 0; i < m_layout.freeBlocks; ++i) {
            // Free blocks link to one another in file order. The last one links to 0.
            char *block = file.data() + headerSize + qsizetype(chainBlocks + i) * m_blockSize;
            const bool last = i + 1 == m_layout.freeBlocks;
            putLe16(block, last ? 0 : quint32(chainBlocks + i + 2));
            // Minus one record length marks a block with no records: a 20-byte record gives
            // 0xFFEC.
            putLe16(block + 4, quint32(-m_recordSize) & 0xFFFF);
            // Copies the first data block's records. With no rows this copies nothing.
            std::memcpy(block + kBlockHeader, record(0), qMin<qsizetype>(m_perBlock, m_count) * m_recordSize);
        }
        return file;
    }

    // The primary index: level 1 holds the first key of every data block
    // with its block number and record count, each level above the first key
    // of every block below, up to a single root block. Block 1 is the root and
    // the blocks are chained top level first, each level in key order.
    QByteArray indexFile()
    {
        // An entry is the key followed by three 2-byte words in the `putFlipped` form: block
        // number, record count, and a zero word.
        const int entrySize = m_keySize + 6;
        // At least 2 per block, given the check in `checkFields` and the rejected cap of 1.
        int perBlock = (m_blockSize - kBlockHeader) / entrySize;
        if (m_layout.indexEntriesPerBlock > 0)
            perBlock = qMin(perBlock, m_layout.indexEntriesPerBlock);

        // levels[0] is level 1; each level is a list of blocks of entries.
        QList<QList<QList<IndexEntry>>> levels;
        QList<IndexEntry> entries;
        // One level-1 entry per data block, in chain (key) order, holding the block's first key
        // and its physical block number.
        for (qsizetype c = 0; c < m_physical.size(); ++c) {
            const qsizetype first = c * m_perBlock;
            entries.append({QByteArray(record(first), m_keySize), m_physical[c],
                            int(qMin<qsizetype>(m_perBlock, m_count - first))});
        }
        while (true) {
            QList<QList<IndexEntry>> blocks;
            // Groups entries into blocks. Ten data blocks with 4 per block give level-1 blocks of
            // 4, 4 and 2, then one root block of 3 entries. With no rows, the only level is empty.
            for (qsizetype i = 0; i < entries.size(); i += perBlock)
                blocks.append(entries.mid(i, perBlock));
            levels.append(blocks);
            if (blocks.size() <= 1)
                break;
            entries.clear();
            for (const auto &block : blocks) {
                int records = 0;
                for (const IndexEntry &e : block)
                    records += e.records;
                // A parent entry carries its child's first key and the sum of its records. Its
                // block number is filled in once blocks are numbered.
                entries.append({block.first().key, 0, records});
            }
        }
        // Number the blocks from the root down, then point each entry above
        // level 1 at the block it stands for.
        QList<QList<int>> numbers(levels.size());
        int next = 1;
        // In the example above, the root gets 1 and the level-1 blocks get 2, 3 and 4.
        for (qsizetype l = levels.size() - 1; l >= 0; --l)
            for (qsizetype b = 0; b < levels[l].size(); ++b)
                numbers[l].append(next++);
        // Children are taken in order across the level below, matching how their parent entries
        // were built.
        for (qsizetype l = 1; l < levels.size(); ++l) {
            qsizetype below = 0;
            for (auto &block : levels[l])
                for (IndexEntry &e : block)
                    e.block = numbers[l - 1][below++];
        }
        const int fileBlocks = next - 1;
        // The header's record count counts entries on every level.
        int totalEntries = 0;
        for (const auto &level : levels)
            for (const auto &block : level)
                totalEntries += int(block.size());

        const int nameLength = m_layout.version >= 7 ? 261 : 79;
        const int headerSize = 0x800;
        QByteArray file(headerSize + qsizetype(fileBlocks) * m_blockSize, '\0');
        char *h = file.data();
        putLe16(h + kRecordSize, quint32(entrySize));
        putLe16(h + kHeaderSize, headerSize);
        h[kFileType] = char(kPrimaryIndex);
        h[kBlockSizeKb] = char(m_layout.blockSizeKb);
        putLe32(h + kNumRecords, quint32(totalEntries));
        putLe16(h + kUsedBlocks, quint32(fileBlocks));
        putLe16(h + kFileBlocks, quint32(fileBlocks));
        // An index with no rows has no blocks, so root and first block are 0.
        putLe16(h + kFirstBlock, fileBlocks ? 1 : 0);
        putLe16(h + kLastBlock, quint32(fileBlocks));
        putLe16(h + 0x12, 17);
        putLe16(h + kIndexRoot, fileBlocks ? 1 : 0);
        h[kIndexLevels] = char(fileBlocks ? levels.size() : 0);
        putLe16(h + kNumFields, quint32(m_table.keyFieldCount));
        h[0x2C] = 102;
        h[kSortOrder] = 0x62;
        h[kFileVersion] = char(versionByte(m_layout.version));
        putLe16(h + 0x3A, quint32(fileBlocks));
        // Size of the index header: the common part, two bytes per key field, 4 bytes, then the
        // table name field.
        putLe16(h + 0x51, quint32(kCommonHeaderEnd + m_table.keyFieldCount * 2 + 4 + nameLength));
        char *descriptors = h + kCommonHeaderEnd;
        for (int i = 0; i < m_table.keyFieldCount; ++i) {
            const FieldDef &f = m_table.fields[i];
            descriptors[2 * i] = char(codeOf(f.kind));
            descriptors[2 * i + 1] = char(f.kind == FieldKind::Bcd ? f.decimals : m_sizes[i]);
        }
        QByteArray tableName = m_codePage->encode(QFileInfo(m_table.path).fileName()).value_or(QByteArray());
        tableName.truncate(nameLength - 1);
        // The table name follows the key descriptors and 4 zero bytes.
        std::memcpy(descriptors + 2 * m_table.keyFieldCount + 4, tableName.constData(), tableName.size());

        for (qsizetype l = levels.size() - 1; l >= 0; --l) {
            for (qsizetype b = 0; b < levels[l].size(); ++b) {
                const int number = numbers[l][b];
                char *block = file.data() + headerSize + qsizetype(number - 1) * m_blockSize;
                // Blocks are numbered consecutively from the root down, so each one links to
                // number+1 and number-1. Block 1 has previous 0, and the last block has next 0.
                putLe16(block, number < fileBlocks ? quint32(number + 1) : 0);
                putLe16(block + 2, quint32(number - 1));
                const auto &blockEntries = levels[l][b];
                putLe16(block + 4, quint32((blockEntries.size() - 1) * entrySize) & 0xFFFF);
                char *out = block + kBlockHeader;
                for (const IndexEntry &e : blockEntries) {
                    std::memcpy(out, e.key.constData(), m_keySize);
                    putFlipped(out + m_keySize, quint64(e.block), 2);
                    // The count is held to 32767, the most a 2-byte word in the `putFlipped` form
                    // can store.
                    putFlipped(out + m_keySize + 2, quint64(qMin(e.records, 32767)), 2);
                    putFlipped(out + m_keySize + 4, 0, 2);
                    out += entrySize;
                }
            }
        }
        return file;
    }

    const TableData &m_table;
    const ParadoxLayout &m_layout;
    const CodePage *m_codePage = nullptr;
    int m_blockSize = 0;
    QList<int> m_offsets;
    QList<int> m_sizes;
    int m_recordSize = 0;
    int m_keySize = 0;
    bool m_hasBlobFields = false;
    qint64 m_autoInc = 0;
    // Records already encoded and sorted, `m_count` of them, each `m_recordSize` bytes.
    QByteArray m_records; // encoded records, in storage order
    qsizetype m_count = 0;
    // Records per data block, set by `placeBlocks`.
    int m_perBlock = 1;
    // Chain block index to 1-based file block number.
    QList<int> m_physical;
    MemoFile m_memo;
};

} // namespace

// Error messages are prefixed with the table's file name.
Result<ParadoxFiles> encodeParadoxTable(const TableData &table, const ParadoxLayout &layout)
{
    try {
        return Encoder(table, layout).run();
    } catch (const EncodeError &e) {
        return Failure{QStringLiteral("%1: %2").arg(QFileInfo(table.path).fileName(), e.message)};
    }
}

QString companionPath(const QString &path, const char *extension)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    QString ext = QString::fromLatin1(extension);
    // The extension follows the table's case: "clientes.db" gives "clientes.px", while
    // "CLIENTES.DB" or "Clientes.Db" give ".PX". A path without a suffix keeps the upper-case
    // extension.
    if (!suffix.isEmpty() && suffix == suffix.toLower())
        ext = ext.toLower();
    // Strips the suffix and its dot; without a suffix the whole path is the base.
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return base + QLatin1Char('.') + ext;
}

Status writeParadoxTable(const QString &path, const TableData &table, const ParadoxLayout &layout)
{
    // The path is set on a copy, so the name written into the headers matches the file being
    // written.
    TableData named = table;
    named.path = path;
    const Result<ParadoxFiles> files = encodeParadoxTable(named, layout);
    if (!files)
        return Failure{files.error()};
    const QString px = companionPath(path, "PX");
    const QString mb = companionPath(path, "MB");
    // Companions first: a reader that sees the new table finds its memos.
    if (!files->mb.isEmpty()) {
        if (Status written = textfile::writeWhole(mb, files->mb); !written)
            return written;
    } else if (QFile::exists(mb) && !QFile::remove(mb)) {
        return Failure{QStringLiteral("%1: no se puede borrar el archivo de memos que la tabla ya no tiene").arg(mb)};
    }
    if (!files->px.isEmpty()) {
        if (Status written = textfile::writeWhole(px, files->px); !written)
            return written;
    } else if (QFile::exists(px) && !QFile::remove(px)) {
        return Failure{QStringLiteral("%1: no se puede borrar el índice que la tabla ya no tiene").arg(px)};
    }
    // The table file is written last, after its companions.
    return textfile::writeWhole(path, files->db);
}

} // namespace irvalta::data
