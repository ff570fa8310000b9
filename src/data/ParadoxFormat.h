#pragma once

// Layout facts of Paradox .DB, .PX and .MB files shared by the reader and the
// writer. Control structures (headers, block headers, blob pointers) are
// little-endian; field values in records are big-endian with the sign bit
// flipped so that byte order sorts like value order, and all-zero bytes mean
// an empty field.

#include "data/ParadoxFile.h"

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace irvalta::data::paradox {

// Table header offsets (the part common to every Paradox file).
inline constexpr int kRecordSize = 0x00;
inline constexpr int kHeaderSize = 0x02;
inline constexpr int kFileType = 0x04;
inline constexpr int kBlockSizeKb = 0x05;
inline constexpr int kNumRecords = 0x06;
inline constexpr int kUsedBlocks = 0x0A;
inline constexpr int kFileBlocks = 0x0C;
inline constexpr int kFirstBlock = 0x0E;
inline constexpr int kLastBlock = 0x10;
inline constexpr int kIndexRoot = 0x1E;
inline constexpr int kIndexLevels = 0x20;
inline constexpr int kNumFields = 0x21;
inline constexpr int kKeyFields = 0x23;
inline constexpr int kEncryption1 = 0x25;
inline constexpr int kSortOrder = 0x29;
inline constexpr int kFileVersion = 0x39;
inline constexpr int kAutoInc = 0x49;
inline constexpr int kFirstFreeBlock = 0x4D;
// Data-file header extension of version 4 and later.
inline constexpr int kEncryption2 = 0x5C;
inline constexpr int kCodePage = 0x6A;
inline constexpr int kCommonHeaderEnd = 0x58;
inline constexpr int kDataHeaderEnd = 0x78;

// File types.
inline constexpr int kKeyedTable = 0;
inline constexpr int kPrimaryIndex = 1;
inline constexpr int kUnkeyedTable = 2;

// "Encryption" value of a version 4+ header that points at the data header's
// own field instead; anything else non-zero means a password-protected table.
inline constexpr quint32 kNoEncryptionHere = 0xFF00FF00u;

// Every data and index block starts with next block, previous block and the
// offset of its last record (-record size when the block is empty).
inline constexpr int kBlockHeader = 6;

// Memo files are made of 4 KiB units; small blobs share suballocated blocks.
inline constexpr int kMbUnit = 4096;
inline constexpr int kMbSingleHeader = 9; // type 2: type, units, length, modification number
inline constexpr int kMbSubHeader = 12;   // type 3: type, units and 9 bytes nobody has decoded
inline constexpr int kMbSubSlots = 64;    // 5-byte pointers after the header, used from the last
inline constexpr int kMbSubFirstData = 0x150;
inline constexpr int kMbSubChunk = 16;
// Blob fields end with 10 bytes: MB offset | slot (0xFF: whole block), length, modification number.
inline constexpr int kBlobTail = 10;

// Dates count days from 1 January of year 1 (that day is 1); the program's
// day counts start at 30 December 1899, which is Paradox day 693594.
inline constexpr int kDayOffset = 693594;
inline constexpr double kMsPerDay = 86400000.0;

// Field type codes as the header's field descriptors store them.
enum class TypeCode : quint8 {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

std::optional<FieldKind> kindOfCode(int code);
TypeCode codeOf(FieldKind kind);
// Bytes the kind takes in a record, or 0 when the declaration gives it.
int fixedSize(FieldKind kind);
bool isBlob(FieldKind kind); // Memo, FormattedMemo, Blob, Ole, Graphic: leader + 10 bytes
// Kinds Paradox 4 tables can hold; the others came with version 5.
bool existsInVersion4(FieldKind kind);
// Header version byte of Paradox 4, 5 and 7 tables.
int versionByte(int version);

// A single-byte code page: text bytes of a table to Unicode and back.
class CodePage {
public:
    // 1252 (and 0, which tables older than version 4 leave in place of a
    // code page) is Windows-1252; other single-byte code pages come from
    // the system (systemCodePageTable). Nothing when the system cannot
    // convert it or it is not a single-byte code page.
    static const CodePage *forNumber(int number);

    int number() const { return m_number; }
    // Bytes up to the first NUL, if any.
    QString decode(const char *bytes, qsizetype size) const;
    // Nothing when a character has no byte in the code page.
    std::optional<QByteArray> encode(const QString &text) const;

private:
    explicit CodePage(int number) : m_number(number) {}
    int m_number;
    std::array<char16_t, 256> m_toUnicode{};
    QHash<char16_t, char> m_fromUnicode;
};

inline quint16 le16(const char *p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}
inline quint32 le32(const char *p)
{
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16
        | quint32(quint8(p[3])) << 24;
}
inline void putLe16(char *p, quint32 v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8 & 0xFF);
}
inline void putLe32(char *p, quint32 v)
{
    putLe16(p, v & 0xFFFF);
    putLe16(p + 2, v >> 16);
}

inline bool allZero(const char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

} // namespace irvalta::data::paradox
