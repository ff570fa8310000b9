/*
 * Maps between the header's field type codes and FieldKind, gives per-kind layout facts (record
 * size, blob pointer or not, present in Paradox 4 or not) and the header version byte, and
 * implements CodePage. CodePage::forNumber builds each code page once and caches it in a
 * process-wide map guarded by a mutex. The map owns every page, so the pointers it hands out stay
 * valid, and decode and encode then read the page's two tables without locking. Numbers the system
 * cannot convert are cached as null, so the system is asked only once for each.
 */
#include "ParadoxFormat.h"

#include "data/CodePageTable.h"
#include "util/TextFile.h"

#include <QByteArray>
#include <map>
#include <memory>
#include <mutex>

namespace irvalta::data::paradox {

// Codes without a case reach the final return, so a caller can reject an unknown field type; for
// example, 0x07 gives nothing.
std::optional<FieldKind> kindOfCode(int code)
{
    switch (TypeCode(code)) {
    case TypeCode::Alpha:
        return FieldKind::Alpha;
    case TypeCode::Date:
        return FieldKind::Date;
    case TypeCode::Short:
        return FieldKind::Short;
    case TypeCode::Long:
        return FieldKind::Long;
    case TypeCode::Currency:
        return FieldKind::Currency;
    case TypeCode::Number:
        return FieldKind::Number;
    case TypeCode::Logical:
        return FieldKind::Logical;
    case TypeCode::Memo:
        return FieldKind::Memo;
    case TypeCode::Blob:
        return FieldKind::Blob;
    case TypeCode::FormattedMemo:
        return FieldKind::FormattedMemo;
    case TypeCode::Ole:
        return FieldKind::Ole;
    case TypeCode::Graphic:
        return FieldKind::Graphic;
    case TypeCode::Time:
        return FieldKind::Time;
    case TypeCode::Timestamp:
        return FieldKind::Timestamp;
    case TypeCode::AutoInc:
        return FieldKind::AutoInc;
    case TypeCode::Bcd:
        return FieldKind::Bcd;
    case TypeCode::Bytes:
        return FieldKind::Bytes;
    }
    return std::nullopt;
}

// The switch covers every enumerator; the trailing return is reached only for a value outside
// them.
TypeCode codeOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Alpha:
        return TypeCode::Alpha;
    case FieldKind::Date:
        return TypeCode::Date;
    case FieldKind::Short:
        return TypeCode::Short;
    case FieldKind::Long:
        return TypeCode::Long;
    case FieldKind::Currency:
        return TypeCode::Currency;
    case FieldKind::Number:
        return TypeCode::Number;
    case FieldKind::Logical:
        return TypeCode::Logical;
    case FieldKind::Memo:
        return TypeCode::Memo;
    case FieldKind::Blob:
        return TypeCode::Blob;
    case FieldKind::FormattedMemo:
        return TypeCode::FormattedMemo;
    case FieldKind::Ole:
        return TypeCode::Ole;
    case FieldKind::Graphic:
        return TypeCode::Graphic;
    case FieldKind::Time:
        return TypeCode::Time;
    case FieldKind::Timestamp:
        return TypeCode::Timestamp;
    case FieldKind::AutoInc:
        return TypeCode::AutoInc;
    case FieldKind::Bcd:
        return TypeCode::Bcd;
    case FieldKind::Bytes:
        return TypeCode::Bytes;
    }
    return TypeCode::Alpha;
}

// A result of 0 means the header's declared size applies. Bcd is fixed at 17 because its header
// entry holds the decimals, not the size.
int fixedSize(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Logical:
        return 1;
    case FieldKind::Short:
        return 2;
    case FieldKind::Date:
    case FieldKind::Long:
    case FieldKind::Time:
    case FieldKind::AutoInc:
        return 4;
    case FieldKind::Currency:
    case FieldKind::Number:
    case FieldKind::Timestamp:
        return 8;
    case FieldKind::Bcd:
        return 17;
    case FieldKind::Alpha:
    case FieldKind::Memo:
    case FieldKind::Blob:
    case FieldKind::FormattedMemo:
    case FieldKind::Ole:
    case FieldKind::Graphic:
    case FieldKind::Bytes:
        return 0;
    }
    return 0;
}

// Bytes is false: its value lives wholly in the record, with no pointer into the memo file.
bool isBlob(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Memo:
    case FieldKind::FormattedMemo:
    case FieldKind::Blob:
    case FieldKind::Ole:
    case FieldKind::Graphic:
        return true;
    case FieldKind::Alpha:
    case FieldKind::Date:
    case FieldKind::Short:
    case FieldKind::Long:
    case FieldKind::Currency:
    case FieldKind::Number:
    case FieldKind::Logical:
    case FieldKind::Time:
    case FieldKind::Timestamp:
    case FieldKind::AutoInc:
    case FieldKind::Bcd:
    case FieldKind::Bytes:
        return false;
    }
    return false;
}

bool existsInVersion4(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Alpha:
    case FieldKind::Date:
    case FieldKind::Short:
    case FieldKind::Currency:
    case FieldKind::Number:
    case FieldKind::Memo:
    case FieldKind::Blob:
    case FieldKind::FormattedMemo:
    case FieldKind::Ole:
    case FieldKind::Graphic:
        return true;
    case FieldKind::Long:
    case FieldKind::Logical:
    case FieldKind::Time:
    case FieldKind::Timestamp:
    case FieldKind::AutoInc:
    case FieldKind::Bcd:
    case FieldKind::Bytes:
        return false;
    }
    return false;
}

const CodePage *CodePage::forNumber(int number)
{
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<CodePage>> known;
    const std::lock_guard lock(mutex);
    // 0 is folded into 1252 before the lookup, so both numbers share one cached page.
    if (number == 0)
        number = 1252;
    if (auto found = known.find(number); found != known.end())
        return found->second.get();

    // The constructor is private, so std::make_unique cannot reach it and the page is built with
    // new.
    auto page = std::unique_ptr<CodePage>(new CodePage(number));
    if (number == 1252) {
        // Decoding every byte value 0..255 in order makes index b of the table the character for
        // byte b.
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString text = cp1252::decode(all);
        for (int b = 0; b < 256; ++b)
            page->m_toUnicode[b] = text.at(b).unicode();
    } else {
        const std::optional<std::array<char16_t, 256>> table = systemCodePageTable(number);
        if (!table) {
            // A null entry is cached, so later calls for this number return nullptr at the find
            // above without asking the system again.
            known.emplace(number, nullptr);
            return nullptr;
        }
        page->m_toUnicode = *table;
    }
    // Walking from 255 down lets the lowest byte win when two bytes decode to the same character,
    // because insert replaces the earlier entry. Bytes that decode to U+FFFD are left out, so
    // encode fails on that character instead of picking an arbitrary byte.
    for (int b = 255; b >= 0; --b)
        if (page->m_toUnicode[b] != QChar::ReplacementCharacter)
            page->m_fromUnicode.insert(page->m_toUnicode[b], char(b));
    return known.emplace(number, std::move(page)).first->second.get();
}

QString CodePage::decode(const char *bytes, qsizetype size) const
{
    // The scan stops at the first NUL within size. For example, "AB\0\0" with size 4 gives "AB",
    // so zero padding never reaches the text.
    qsizetype n = 0;
    while (n < size && bytes[n] != 0)
        ++n;
    QString text(n, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < n; ++i)
        out[i] = QChar(m_toUnicode[quint8(bytes[i])]);
    return text;
}

std::optional<QByteArray> CodePage::encode(const QString &text) const
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // The lookup works per UTF-16 unit. A character outside the BMP is two surrogate units that no
    // single-byte page maps, so it gives nothing. Empty text gives an empty array, not nothing.
    for (const QChar ch : text) {
        const auto found = m_fromUnicode.constFind(ch.unicode());
        if (found == m_fromUnicode.cend())
            return std::nullopt;
        bytes.append(found.value());
    }
    return bytes;
}

int versionByte(int version)
{
    switch (version) {
    case 4:
        return 0x09;
    case 5:
        return 0x0B;
    // Version 7 and any other number not listed get 0x0C.
    default:
        return 0x0C;
    }
}

} // namespace irvalta::data::paradox
