/*
 * Turns a line-based text description into Paradox table files. Parser reads the text one logical
 * line at a time and builds one TableSpec in m_current until the next "table" directive or the end
 * of the text moves it into the Description. Within a table, fields must come before "columns" and
 * rows. Layout directives may appear anywhere after "table". Any error is thrown as ParseError and
 * caught only in parseDescription, which turns it into a Failure. buildTables then writes the
 * tables in order, and buildFromText and buildFromFile chain the two steps.
 */
#include "MakeDb.h"

#include "data/ParadoxFormat.h"
#include "util/Date.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <numeric>

namespace irvalta::makedb {

using data::FieldDef;
using data::FieldKind;

namespace {

// Carries the 1-based physical line on which the failing logical line began, so a continued line
// reports its first line.
struct ParseError {
    int line;
    QString message;
};

// Because this never returns, callers such as parseField may end after a call to it without a
// return statement.
[[noreturn]] void fail(int line, const QString &message)
{
    throw ParseError{line, message};
}

// Paradox's own type letters; the number after a letter is the alpha length,
// the memo or blob leader, the byte count, or the BCD decimals.
struct TypeLetter {
    QChar letter;
    FieldKind kind;
    bool takesNumber;
};

const QList<TypeLetter> &typeLetters()
{
    static const QList<TypeLetter> letters{
        {QLatin1Char('A'), FieldKind::Alpha, true},         {QLatin1Char('N'), FieldKind::Number, false},
        {QLatin1Char('$'), FieldKind::Currency, false},     {QLatin1Char('D'), FieldKind::Date, false},
        {QLatin1Char('S'), FieldKind::Short, false},        {QLatin1Char('I'), FieldKind::Long, false},
        {QLatin1Char('L'), FieldKind::Logical, false},      {QLatin1Char('M'), FieldKind::Memo, true},
        {QLatin1Char('F'), FieldKind::FormattedMemo, true}, {QLatin1Char('B'), FieldKind::Blob, true},
        {QLatin1Char('O'), FieldKind::Ole, true},           {QLatin1Char('G'), FieldKind::Graphic, true},
        {QLatin1Char('T'), FieldKind::Time, false},         {QLatin1Char('@'), FieldKind::Timestamp, false},
        {QLatin1Char('+'), FieldKind::AutoInc, false},      {QLatin1Char('#'), FieldKind::Bcd, true},
        {QLatin1Char('Y'), FieldKind::Bytes, true},
    };
    return letters;
}

// The type word is upper-cased before matching, so "a40" works too. For example, "A40" gives Alpha
// size 40, "M10" gives Memo size 10 + kBlobTail, and "#2" gives Bcd with 2 decimals. "N5" fails
// with "takes no number" and a bare "A" fails with "needs a number".
FieldDef parseField(int line, const QStringList &words)
{
    if (words.size() != 2)
        fail(line, QStringLiteral("\"field\" takes a name and a type, as in \"field NOMBRE A40\""));
    FieldDef def;
    def.name = words[0];
    const QString type = words[1].toUpper();
    for (const TypeLetter &t : typeLetters()) {
        if (type.at(0) != t.letter)
            continue;
        const QString rest = type.mid(1);
        // The sizes are equal exactly in the two bad cases: a letter that needs a number has none,
        // or a letter that takes none has one.
        if (rest.isEmpty() == t.takesNumber)
            fail(line,
                 t.takesNumber ? QStringLiteral("type %1 needs a number, as in %1%2").arg(t.letter).arg(10)
                               : QStringLiteral("type %1 takes no number").arg(t.letter));
        def.kind = t.kind;
        if (t.takesNumber) {
            bool ok = false;
            const int n = rest.toInt(&ok);
            if (!ok || n < 0)
                fail(line, QStringLiteral("\"%1\" is not a type size").arg(rest));
            if (t.kind == FieldKind::Bcd)
                def.decimals = n;
            else if (data::paradox::isBlob(t.kind))
                def.size = n + data::paradox::kBlobTail;
            else
                def.size = n;
        }
        // Any size still 0 falls back to the kind's fixed size. That covers plain letters, BCD
        // (which sets only decimals) and an explicit zero such as "A0".
        if (def.size == 0)
            def.size = data::paradox::fixedSize(def.kind);
        return def;
    }
    fail(line, QStringLiteral("unknown field type \"%1\"").arg(words[1]));
}

// Unescapes a row cell: \| \\ \" \n \r \t; a value in double quotes keeps its
// blanks.
QString cellText(int line, QString cell)
{
    // Trimming comes first, so unquoted values lose their outer blanks. Quotes are stripped only
    // when the closing quote is not itself escaped.
    cell = cell.trimmed();
    if (cell.size() >= 2 && cell.startsWith(QLatin1Char('"')) && cell.endsWith(QLatin1Char('"'))
        && !cell.endsWith(QStringLiteral("\\\"")))
        cell = cell.mid(1, cell.size() - 2);
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        if (cell[i] != QLatin1Char('\\')) {
            out.append(cell[i]);
            continue;
        }
        // A lone backslash at the end of the cell has nothing to escape and is rejected.
        if (++i == cell.size())
            fail(line, QStringLiteral("a backslash ends a value"));
        switch (cell[i].unicode()) {
        case '|':
            out.append(QLatin1Char('|'));
            break;
        case '\\':
            out.append(QLatin1Char('\\'));
            break;
        case '"':
            out.append(QLatin1Char('"'));
            break;
        case 'n':
            out.append(QLatin1Char('\n'));
            break;
        case 'r':
            out.append(QLatin1Char('\r'));
            break;
        case 't':
            out.append(QLatin1Char('\t'));
            break;
        default:
            fail(line, QStringLiteral("unknown escape \\%1").arg(cell[i]));
        }
    }
    return out;
}

// Splits a row line "| a | b |" on the bars that are not escaped; nothing
// when the line does not end with a bar.
std::optional<QStringList> splitRow(const QString &line)
{
    QStringList cells;
    QString current;
    // The loop starts at 1 to skip the leading bar. Escape pairs are copied as they are, so an
    // escaped bar does not split the cell, and cellText unescapes it later. For example, "| 1 |
    // a\|b |" gives " 1 " and " a\|b ".
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('\\') && i + 1 < line.size()) {
            current.append(line[i]).append(line[i + 1]);
            ++i;
        } else if (line[i] == QLatin1Char('|')) {
            cells.append(current);
            current.clear();
        } else {
            current.append(line[i]);
        }
    }
    // Non-blank text after the last bar means the line does not end with a bar. A lone "|" yields
    // no cells, and both cases are refused.
    if (!current.trimmed().isEmpty() || cells.isEmpty())
        return std::nullopt;
    return cells;
}

// An empty cell, or "" in quotes, gives a null QVariant for any kind. Numbers are read with the C
// locale, so the decimal separator is always a point, whatever the system locale is.
QVariant parseValue(int line, const FieldDef &field, const QString &cell)
{
    const QString text = cellText(line, cell);
    if (text.isEmpty())
        return QVariant();
    const QLocale c = QLocale::c();
    bool ok = false;
    const auto bad = [&](const QString &expected) {
        fail(line, QStringLiteral("field %1: \"%2\" is not %3").arg(field.name, text, expected));
    };
    switch (field.kind) {
    case FieldKind::Alpha:
    case FieldKind::Memo:
    case FieldKind::FormattedMemo:
        return text;
    case FieldKind::Short:
    case FieldKind::Long:
    case FieldKind::AutoInc: {
        const int n = c.toInt(text, &ok);
        if (!ok)
            bad(QStringLiteral("an integer"));
        return n;
    }
    case FieldKind::Number:
    case FieldKind::Currency:
    case FieldKind::Bcd: {
        const double d = c.toDouble(text, &ok);
        if (!ok)
            bad(QStringLiteral("a number (with a point for decimals)"));
        return d;
    }
    case FieldKind::Date: {
        const auto date = dates::parseDayMonthYear(text);
        if (!date)
            bad(QStringLiteral("a date dd/mm/yyyy"));
        return dates::fromQDate(*date);
    }
    case FieldKind::Time:
    case FieldKind::Timestamp: {
        // A timestamp is split on blanks. With only a date it means midnight. With three or more
        // parts the time part is empty and fails.
        QString datePart, timePart = text;
        if (field.kind == FieldKind::Timestamp) {
            const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            datePart = parts.value(0);
            timePart = parts.size() == 2 ? parts[1] : QString();
            if (parts.size() == 1)
                timePart = QStringLiteral("0:00");
        }
        QTime time;
        // Formats are tried from shortest to longest, and the first valid parse is kept.
        for (const char *format : {"h:mm", "h:mm:ss", "h:mm:ss.zzz"}) {
            time = QTime::fromString(timePart, QLatin1String(format));
            if (time.isValid())
                break;
        }
        if (!time.isValid())
            bad(field.kind == FieldKind::Time ? QStringLiteral("a time hh:mm[:ss]")
                                              : QStringLiteral("a timestamp dd/mm/yyyy hh:mm[:ss]"));
        // The time becomes a fraction of a day: milliseconds since midnight divided by kMsPerDay.
        const double fraction = time.msecsSinceStartOfDay() / data::paradox::kMsPerDay;
        if (field.kind == FieldKind::Time)
            return fraction;
        const auto date = dates::parseDayMonthYear(datePart);
        if (!date)
            bad(QStringLiteral("a timestamp dd/mm/yyyy hh:mm[:ss]"));
        // A timestamp is the date's day number plus the day fraction of its time.
        return dates::fromQDate(*date) + fraction;
    }
    case FieldKind::Logical: {
        const QString word = text.toLower();
        if (word == QLatin1String("true") || word == QLatin1String("t"))
            return true;
        if (word == QLatin1String("false") || word == QLatin1String("f"))
            return false;
        bad(QStringLiteral("true or false"));
        // Unreachable, because bad always throws, but the lambda is not marked noreturn, so the
        // case still needs a return.
        return QVariant();
    }
    case FieldKind::Bytes:
    case FieldKind::Blob:
    case FieldKind::Ole:
    case FieldKind::Graphic: {
        // The pattern needs "0x" and at least one whole pair, so "0x" alone and an odd digit count
        // are refused.
        static const QRegularExpression hex(QStringLiteral("^0x([0-9A-Fa-f]{2})+$"));
        if (!hex.match(text).hasMatch())
            bad(QStringLiteral("bytes written 0x followed by hexadecimal pairs"));
        return QByteArray::fromHex(text.mid(2).toLatin1());
    }
    }
    return QVariant();
}

// Requires exactly one word holding a non-negative integer. A directive with no value, or with two
// values, fails.
int number(int line, const QString &directive, const QStringList &words)
{
    bool ok = false;
    const int n = words.size() == 1 ? words[0].toInt(&ok) : 0;
    if (!ok || n < 0)
        fail(line, QStringLiteral("\"%1\" takes a number").arg(directive));
    return n;
}

class Parser {
public:
    // The text is split on '\n' only, and a trailing '\r' is chopped from each piece, so both LF
    // and CRLF files parse the same way.
    Description parse(const QString &text)
    {
        const QStringList physical = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < physical.size(); ++i) {
            const int line = int(i + 1);
            QString content = physical[i];
            if (content.endsWith(QLatin1Char('\r')))
                content.chop(1);
            // A line ending in an odd number of backslashes goes on.
            while (i + 1 < physical.size()) {
                qsizetype slashes = 0;
                while (slashes < content.size() && content[content.size() - 1 - slashes] == QLatin1Char('\\'))
                    ++slashes;
                // An even run of backslashes escapes itself and ends the line. For example, a line
                // ending in two backslashes stops here, while one ending in three goes on.
                if (slashes % 2 == 0)
                    break;
                // Only the joining backslash is removed, and no blank is inserted between the
                // joined pieces.
                content.chop(1);
                QString next = physical[++i];
                if (next.endsWith(QLatin1Char('\r')))
                    next.chop(1);
                content += next;
            }
            handle(line, content.trimmed());
        }
        // Moves the last table into the description, since no later "table" directive will do it.
        finishTable();
        return m_description;
    }

private:
    // A line starting with '#' is a comment and one starting with '|' is a row. Anything else is a
    // directive, whose word is lower-cased, so directives ignore case while names keep theirs.
    void handle(int line, const QString &content)
    {
        if (content.isEmpty() || content.startsWith(QLatin1Char('#')))
            return;
        if (content.startsWith(QLatin1Char('|'))) {
            row(line, content);
            return;
        }
        QStringList words = content.split(QRegularExpression(QStringLiteral("\\s+")));
        const QString directive = words.takeFirst().toLower();
        if (directive == QLatin1String("table")) {
            // Closing the previous table first checks that it has fields and computes its reverse
            // block order before the state is reset.
            finishTable();
            if (words.size() != 1)
                fail(line, QStringLiteral("\"table\" takes one file name"));
            QString name = words[0];
            // ".DB" is added before the duplicate check, and the names are compared ignoring case,
            // so "Cuentas" and "cuentas.db" clash.
            if (!name.contains(QLatin1Char('.')))
                name += QStringLiteral(".DB");
            for (const TableSpec &t : std::as_const(m_description.tables))
                if (t.table.path.compare(name, Qt::CaseInsensitive) == 0)
                    fail(line, QStringLiteral("table %1 is described twice").arg(name));
            // The columns and the reverse flag belong to one table, so they start fresh here.
            m_current = TableSpec();
            m_current->table.path = name;
            m_current->line = line;
            m_columns.clear();
            m_reverse = false;
            return;
        }
        if (!m_current)
            fail(line, QStringLiteral("\"%1\" before any \"table\"").arg(directive));
        TableSpec &t = *m_current;
        const bool hasRows = !t.table.rows.isEmpty();
        if (directive == QLatin1String("field")) {
            // Rows hold one value per field position, so fields can no longer change once a row or
            // a column mapping exists.
            if (hasRows || !m_columns.isEmpty())
                fail(line, QStringLiteral("fields come before \"columns\" and rows"));
            const FieldDef def = parseField(line, words);
            for (const FieldDef &f : std::as_const(t.table.fields))
                if (f.name.compare(def.name, Qt::CaseInsensitive) == 0)
                    fail(line, QStringLiteral("field %1 is declared twice").arg(def.name));
            t.table.fields.append(def);
        } else if (directive == QLatin1String("columns")) {
            // A later "columns" directive replaces the earlier one and applies only to the rows
            // that follow it.
            m_columns.clear();
            for (const QString &name : std::as_const(words)) {
                const int index = fieldIndex(name);
                if (index < 0)
                    fail(line, QStringLiteral("table %1 has no field %2").arg(t.table.path, name));
                if (m_columns.contains(index))
                    fail(line, QStringLiteral("column %1 is named twice").arg(name));
                m_columns.append(index);
            }
        } else if (directive == QLatin1String("version")) {
            t.layout.version = number(line, directive, words);
        } else if (directive == QLatin1String("block-size")) {
            t.layout.blockSizeKb = number(line, directive, words);
        } else if (directive == QLatin1String("code-page")) {
            t.layout.codePage = number(line, directive, words);
        } else if (directive == QLatin1String("key")) {
            t.table.keyFieldCount = number(line, directive, words);
        } else if (directive == QLatin1String("records-per-block")) {
            t.layout.recordsPerBlock = number(line, directive, words);
        } else if (directive == QLatin1String("index-entries-per-block")) {
            t.layout.indexEntriesPerBlock = number(line, directive, words);
        } else if (directive == QLatin1String("free-blocks")) {
            t.layout.freeBlocks = number(line, directive, words);
        } else if (directive == QLatin1String("block-order")) {
            // "reverse" only sets a flag, because the block count depends on rows not yet read;
            // finishTable fills in the order. A later block-order replaces an earlier one.
            t.layout.blockOrder.clear();
            m_reverse = words.size() == 1 && words[0].toLower() == QLatin1String("reverse");
            if (!m_reverse) {
                for (const QString &w : std::as_const(words))
                    t.layout.blockOrder.append(number(line, directive, {w}));
            }
        } else {
            fail(line, QStringLiteral("unknown directive \"%1\"").arg(directive));
        }
    }

    // Matches names ignoring case and returns -1 when the field is absent. Needs m_current to be
    // set.
    int fieldIndex(const QString &name) const
    {
        const auto &fields = m_current->table.fields;
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // Without "columns", the cells map to all fields in declared order. With it, unlisted fields
    // stay null. For example, with fields A, B, C and "columns C A", the row "| 3 | 1 |" stores 1
    // in A, null in B and 3 in C.
    void row(int line, const QString &content)
    {
        if (!m_current)
            fail(line, QStringLiteral("a row before any \"table\""));
        auto &table = m_current->table;
        if (table.fields.isEmpty())
            fail(line, QStringLiteral("a row before the fields of %1").arg(table.path));
        QList<int> columns = m_columns;
        if (columns.isEmpty()) {
            columns.resize(table.fields.size());
            std::iota(columns.begin(), columns.end(), 0);
        }
        const auto split = splitRow(content);
        if (!split)
            fail(line, QStringLiteral("a row ends with \"|\""));
        const QStringList &cells = *split;
        if (cells.size() != columns.size())
            fail(line, QStringLiteral("%1 values for %2 columns").arg(cells.size()).arg(columns.size()));
        QList<QVariant> values(table.fields.size());
        for (qsizetype i = 0; i < cells.size(); ++i)
            values[columns[i]] = parseValue(line, table.fields[columns[i]], cells[i]);
        table.rows.append(values);
    }

    // This does nothing when no table is open, which lets parse call it at the end
    // unconditionally.
    void finishTable()
    {
        if (!m_current)
            return;
        TableSpec &t = *m_current;
        if (t.table.fields.isEmpty())
            fail(t.line, QStringLiteral("table %1 has no fields").arg(t.table.path));
        if (m_reverse) {
            // The block count the writer will use for these rows.
            int recordSize = 0;
            for (const FieldDef &f : std::as_const(t.table.fields))
                recordSize += f.size;
            // Records per block come from the block bytes left after kBlockHeader. Both qMax
            // guards keep this at least 1, even for a zero record size or a block too small for
            // one record.
            int perBlock = qMax(1, (t.layout.blockSizeKb * 1024 - data::paradox::kBlockHeader) / qMax(1, recordSize));
            if (t.layout.recordsPerBlock > 0)
                perBlock = qMin(perBlock, t.layout.recordsPerBlock);
            // Rounds up. For example, 25 rows at 10 per block give 3 blocks, appended as the order
            // 3, 2, 1.
            const int blocks = int((t.table.rows.size() + perBlock - 1) / perBlock);
            for (int b = blocks; b >= 1; --b)
                t.layout.blockOrder.append(b);
        }
        m_description.tables.append(t);
        // Clearing the current table keeps the final finishTable call in parse from appending the
        // same table twice.
        m_current.reset();
    }

    Description m_description;
    std::optional<TableSpec> m_current;
    QList<int> m_columns;
    bool m_reverse = false;
};

} // namespace

// Each call uses a fresh Parser. An error becomes "sourceName:line: message".
Result<Description> parseDescription(const QString &text, const QString &sourceName)
{
    try {
        return Parser().parse(text);
    } catch (const ParseError &e) {
        return Failure{QStringLiteral("%1:%2: %3").arg(sourceName).arg(e.line).arg(e.message)};
    }
}

// The whole file is read and decoded as UTF-8. An open failure reports the path with Qt's error
// text.
Result<Description> readDescription(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("%1: %2").arg(path, file.errorString())};
    return parseDescription(QString::fromUtf8(file.readAll()), path);
}

// mkpath also creates missing parent folders. Tables are written in description order, and the
// first failed write is returned, leaving the files already written in place.
Status buildTables(const Description &description, const QString &outputDir)
{
    if (!QDir().mkpath(outputDir))
        return Failure{QStringLiteral("%1: cannot create the folder").arg(outputDir)};
    const QDir dir(outputDir);
    for (const TableSpec &t : description.tables) {
        if (Status written = data::writeParadoxTable(dir.filePath(t.table.path), t.table, t.layout); !written)
            return written;
    }
    return {};
}

namespace {

// A read or parse failure passes through with its text unchanged, and nothing is written.
Status buildFrom(const Result<Description> &description, const QString &outputDir)
{
    if (!description)
        return Failure{description.error()};
    return buildTables(*description, outputDir);
}

} // namespace

Status buildFromText(const QString &text, const QString &outputDir, const QString &sourceName)
{
    return buildFrom(parseDescription(text, sourceName), outputDir);
}

Status buildFromFile(const QString &path, const QString &outputDir)
{
    return buildFrom(readDescription(path), outputDir);
}

} // namespace irvalta::makedb
