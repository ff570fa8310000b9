/*
 * Exercises the Paradox table reader and writer by building each table in a fresh temporary
 * folder, either from a TableData through writeParadoxTable or encodeParadoxTable, or from a text
 * description through makedb::buildFromText. Each table is then read back with readParadoxTable
 * and, where it can be, with pxlib through test::readWithPxlib as a second, independent reader.
 * Helpers in the anonymous namespace read raw little-endian header words, pull first-field keys
 * out of the data blocks in file order and snapshot a folder, so checks can look at stored bytes
 * and not only at values. Several functions pin down pxlib's own faults (empty longs, whole-unit
 * memo files, three-level indexes), so a change in pxlib shows up here. Damaged tables are made by
 * patching bytes of a good one, and the reader must fail with a message that names the file, and
 * it must leave the folder untouched.
 */
#include "TestParadox.h"

#include "MakeDb.h"
#include "PxlibProbe.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "data/ParadoxFile.h"
#include "data/ParadoxWriter.h"
#include "util/TextFile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <climits>
#include <csignal>

using namespace irvalta;
using data::FieldDef;
using data::FieldKind;
using data::ParadoxLayout;
using data::TableData;

// Registers FieldKind with Qt's meta-type system, which QTest::addColumn and QFETCH need in order
// to carry it as a data column.
Q_DECLARE_METATYPE(FieldKind)

namespace {

// Reads an unsigned 16-bit little-endian word at a byte offset, the order the table and memo
// headers use; bytes 0x00 0x08 give 0x0800. There is no bounds check, so callers pick offsets
// inside the buffer.
quint16 le16(const QByteArray &b, int at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}
// Writes the low 16 bits of v little-endian over two bytes that already exist, and drops any
// higher bits. damagedFiles uses it to corrupt header and block fields.
void setLe16(QByteArray &b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8 & 0xFF);
}

// Builds a FieldDef. Size and decimals default to 0 for kinds whose width is fixed.
FieldDef field(const QString &name, FieldKind kind, int size = 0, int decimals = 0)
{
    FieldDef f;
    f.name = name;
    f.kind = kind;
    f.size = size;
    f.decimals = decimals;
    return f;
}

// Collects one column across all rows. A row shorter than index gives an invalid QVariant from
// value(), so a missing cell compares as null.
QList<QVariant> column(const TableData &table, int index)
{
    QList<QVariant> values;
    for (const auto &row : table.rows)
        values.append(row.value(index));
    return values;
}

// The first key (a long integer in the first field) of every record, taking
// the data blocks in the order the file holds them.
QList<int> keysInFileOrder(const QString &path)
{
    const QByteArray b = readAll(path);
    // The record size sits at offset 0 and the header size at offset 2, and byte 5 gives the block
    // size in KiB. Data blocks therefore start right after the header and follow each other every
    // blockSize bytes.
    const int recordSize = le16(b, 0), headerSize = le16(b, 2), blockSize = quint8(b[5]) * 1024;
    QList<int> keys;
    // Only whole blocks are walked, and a trailing partial block is ignored.
    for (qsizetype at = headerSize; at + blockSize <= b.size(); at += blockSize) {
        // Each block's word at +4 is the signed offset of its last record from its first. Dividing
        // by the record size and adding one gives the count: an offset of 2×recordSize gives 3
        // records, and an empty block storing −recordSize gives 0.
        const int records = qint16(le16(b, int(at + 4))) / recordSize + 1;
        for (int r = 0; r < records; ++r) {
            // Records start after the 6-byte block header.
            const qsizetype p = at + 6 + qsizetype(r) * recordSize;
            // Keys are stored big-endian with the sign bit flipped, and XOR-ing 0x80 into the
            // first byte undoes the flip. Bytes 80 00 00 07 give 7, and 7f ff ff fd give fffffffd,
            // which is −3.
            keys.append(int((quint32(quint8(b[p]) ^ 0x80) << 24 | quint32(quint8(b[p + 1])) << 16
                             | quint32(quint8(b[p + 2])) << 8 | quint8(b[p + 3]))));
        }
    }
    return keys;
}

// Every file of a folder with its bytes and time of last change.
QMap<QString, QPair<QByteArray, QDateTime>> snapshot(const QString &dir)
{
    QMap<QString, QPair<QByteArray, QDateTime>> files;
    // Lists plain files only. Equal maps before and after a call mean no file was added, removed,
    // rewritten or had its change time moved.
    const QFileInfoList infos = QDir(dir).entryInfoList(QDir::Files);
    for (const QFileInfo &info : infos)
        files.insert(info.fileName(), {readAll(info.filePath()), info.lastModified()});
    return files;
}

// Opens the table with its .MB named by file. It takes a C string so it can be handed, together
// with the name, to test::signalOfChild, whose result pxlibAbortsOnWholeMemoFiles compares with
// SIGABRT.
void attachMemoFile(const char *base)
{
    const QString b = QString::fromLocal8Bit(base);
    test::readWithPxlib(b + QStringLiteral(".DB"), QString(), b + QStringLiteral(".MB"), test::MemoAccess::File);
}

// Does the same, but gives pxlib the memo file as MemoAccess::ExactCopy, the second route that
// makes pxlib abort.
void attachExactCopy(const char *base)
{
    const QString b = QString::fromLocal8Bit(base);
    test::readWithPxlib(b + QStringLiteral(".DB"), QString(), b + QStringLiteral(".MB"), test::MemoAccess::ExactCopy);
}

// Concatenates piece times times, with %1 replaced by the repetition's index 0, 1, 2 and so on, so
// every line differs. A count of 0 gives an empty string.
QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece.arg(i);
    return text;
}

} // namespace

void TestParadox::init()
{
    // Every test gets a new folder, so files written by one test never meet the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestParadox::cleanup()
{
    // Resetting the pointer deletes the QTemporaryDir, which removes the folder and all files in
    // it.
    m_dir.reset();
}

// Each value is written next to an empty one and read back by our reader
// and, as a second opinion, by pxlib (its raw Paradox values: day numbers,
// milliseconds, code-page bytes).
void TestParadox::fieldKindRoundTrip_data()
{
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("read");
    QTest::addColumn<QVariant>("byPxlib"); // invalid: pxlib has no converter for it here

    // pxlib returns text fields as the code-page bytes it reads, not as a QString, so the expected
    // pxlib values for text are byte arrays.
    const auto cp = [](const char *bytes) { return QVariant(QByteArray(bytes)); };
    const QString accented = QStringLiteral("Ñandú Pérez – «€» ¿ü?");
    // Ten numbered lines of a few hundred characters in total. That is longer than any leader used
    // below, so the text has to leave the record.
    const QString memo300 = repeated(QStringLiteral("Línea %1: expensas de señoría.\r\n"), 10);
    // 120 numbered lines, several thousand characters, which is over 2 KiB and so is the
    // memo-in-its-own-block case.
    const QString memo5000 = repeated(QStringLiteral("{\\rtf1\\ansi Nota %1 del consorcio, año 2024.}\r\n"), 120);
    // Holds 0x00, 0xFF, 0x7F and 0x80, which a sign flip or a text conversion would alter,
    // followed by 200 more bytes, 206 in all.
    const QByteArray binary = QByteArray::fromHex("00ff00017f80") + QByteArray(200, '\x05');

    QTest::newRow("alpha") << FieldKind::Alpha << 20 << 0 << QVariant(QStringLiteral("Consorcio"))
                           << QVariant(QStringLiteral("Consorcio")) << cp("Consorcio");
    QTest::newRow("alpha accented") << FieldKind::Alpha << 40 << 0 << QVariant(accented) << QVariant(accented)
                                    << QVariant(QByteArray("\xD1"
                                                           "and\xFA P\xE9rez \x96 \xAB\x80\xBB \xBF\xFC?"));
    // Five characters fill a five-character field exactly, leaving no padding after the text.
    QTest::newRow("alpha full") << FieldKind::Alpha << 5 << 0 << QVariant(QStringLiteral("12345"))
                                << QVariant(QStringLiteral("12345")) << cp("12345");
    QTest::newRow("short") << FieldKind::Short << 0 << 0 << QVariant(7) << QVariant(7) << QVariant(7);
    // The lowest short is −32767, not −32768, which matches the range the writer's error in
    // writerRefuses quotes.
    QTest::newRow("short lowest") << FieldKind::Short << 0 << 0 << QVariant(-32767) << QVariant(-32767)
                                  << QVariant(-32767);
    QTest::newRow("short zero") << FieldKind::Short << 0 << 0 << QVariant(0) << QVariant(0) << QVariant(0);
    QTest::newRow("long") << FieldKind::Long << 0 << 0 << QVariant(2147483647) << QVariant(2147483647)
                          << QVariant(2147483647);
    QTest::newRow("long negative") << FieldKind::Long << 0 << 0 << QVariant(-5) << QVariant(-5) << QVariant(-5);
    QTest::newRow("long zero") << FieldKind::Long << 0 << 0 << QVariant(0) << QVariant(0) << QVariant(0);
    QTest::newRow("autoincrement") << FieldKind::AutoInc << 0 << 0 << QVariant(42) << QVariant(42) << QVariant(42);
    QTest::newRow("number") << FieldKind::Number << 0 << 0 << QVariant(3.5) << QVariant(3.5) << QVariant(3.5);
    QTest::newRow("number negative") << FieldKind::Number << 0 << 0 << QVariant(-0.001) << QVariant(-0.001)
                                     << QVariant(-0.001);
    QTest::newRow("number zero") << FieldKind::Number << 0 << 0 << QVariant(0.0) << QVariant(0.0) << QVariant(0.0);
    QTest::newRow("number huge") << FieldKind::Number << 0 << 0 << QVariant(1e300) << QVariant(1e300)
                                 << QVariant(1e300);
    QTest::newRow("money") << FieldKind::Currency << 0 << 0 << QVariant(1234.56) << QVariant(1234.56)
                           << QVariant(1234.56);
    // The reader gives dates as day numbers from 30/12/1899 (that date reads 0.0), while pxlib
    // counts 01/01/0001 as day 1. The two differ by 693594, so 29/02/2024 is 45351 to the reader
    // and 45351 + 693594 = 738945 to pxlib.
    QTest::newRow("date") << FieldKind::Date << 0 << 0 << QVariant(QDate(2024, 2, 29)) << QVariant(45351.0)
                          << QVariant(738945);
    // A day number with a fraction is accepted as a date, but the .75 of a day is dropped on the
    // way, so it reads back as 45351.0.
    QTest::newRow("date as day count") << FieldKind::Date << 0 << 0 << QVariant(45351.75) << QVariant(45351.0)
                                       << QVariant(738945);
    QTest::newRow("date 30/12/1899") << FieldKind::Date << 0 << 0 << QVariant(0.0) << QVariant(0.0) << QVariant(693594);
    QTest::newRow("date 01/01/0001") << FieldKind::Date << 0 << 0 << QVariant(QDate(1, 1, 1)) << QVariant(-693593.0)
                                     << QVariant(1);
    // Times are fractions of a day to the reader and milliseconds to pxlib: 0.5 × 86400000 =
    // 43200000.
    QTest::newRow("time") << FieldKind::Time << 0 << 0 << QVariant(0.5) << QVariant(0.5) << QVariant(43200000);
    QTest::newRow("time midnight") << FieldKind::Time << 0 << 0 << QVariant(0.0) << QVariant(0.0) << QVariant(0);
    // A timestamp keeps its fraction. pxlib gives milliseconds on its own day count: (45351.75 +
    // 693594) × 86400000 = 738945.75 × 86400000 = 63844912800000.
    QTest::newRow("timestamp") << FieldKind::Timestamp << 0 << 0 << QVariant(45351.75) << QVariant(45351.75)
                               << QVariant(63844912800000.0);
    QTest::newRow("logical true") << FieldKind::Logical << 0 << 0 << QVariant(true) << QVariant(true) << QVariant(true);
    QTest::newRow("logical false") << FieldKind::Logical << 0 << 0 << QVariant(false) << QVariant(false)
                                   << QVariant(false);
    // BCD rows carry their decimals in the third column. An invalid byPxlib value skips the pxlib
    // check, as it does for bytes.
    QTest::newRow("bcd") << FieldKind::Bcd << 0 << 2 << QVariant(123.45) << QVariant(123.45) << QVariant();
    QTest::newRow("bcd negative") << FieldKind::Bcd << 0 << 4 << QVariant(-0.5) << QVariant(-0.5) << QVariant();
    // A bytes field of size 4 written with three bytes reads back padded with one zero byte.
    QTest::newRow("bytes") << FieldKind::Bytes << 4 << 0 << QVariant(QByteArray("\x01\x00\x02", 3))
                           << QVariant(QByteArray("\x01\x00\x02\x00", 4)) << QVariant();
    // For memo kinds, size is the leader length kept in the record. Each row's name tells where
    // its text lands: in the leader, in a suballocated block or in a block of its own in the .MB.
    QTest::newRow("memo in its leader") << FieldKind::Memo << 20 << 0 << QVariant(QStringLiteral("corta"))
                                        << QVariant(QStringLiteral("corta")) << cp("corta");
    QTest::newRow("memo filling its leader") << FieldKind::Memo << 20 << 0 << QVariant(QStringLiteral("diez letra"))
                                             << QVariant(QStringLiteral("diez letra")) << cp("diez letra");
    // pxlib hands memo text back as Windows-1252 bytes, built here with cp1252::encode. For
    // memo5000, toLatin1 gives the same bytes, because its only non-ASCII letter, ñ, has the same
    // code in Latin-1 and in 1252.
    QTest::newRow("memo suballocated") << FieldKind::Memo << 15 << 0 << QVariant(memo300) << QVariant(memo300)
                                       << QVariant(cp1252::encode(memo300));
    QTest::newRow("memo in its own block")
        << FieldKind::Memo << 11 << 0 << QVariant(memo5000) << QVariant(memo5000) << QVariant(memo5000.toLatin1());
    QTest::newRow("formatted memo") << FieldKind::FormattedMemo << 11 << 0 << QVariant(memo300) << QVariant(memo300)
                                    << QVariant(cp1252::encode(memo300));
    QTest::newRow("blob") << FieldKind::Blob << 10 << 0 << QVariant(binary) << QVariant(binary) << QVariant(binary);
}

void TestParadox::fieldKindRoundTrip()
{
    QFETCH(FieldKind, kind);
    QFETCH(int, size);
    QFETCH(int, decimals);
    QFETCH(QVariant, written);
    QFETCH(QVariant, read);
    QFETCH(QVariant, byPxlib);

    TableData table;
    // A second field follows V, so a wrong width for V would shift NEXT and spoil its values. The
    // null row after the written one checks that an empty V reads as null without disturbing its
    // neighbour.
    table.fields = {field(QStringLiteral("V"), kind, size, decimals), field(QStringLiteral("NEXT"), FieldKind::Long)};
    table.rows = {{written, 1}, {QVariant(), -1}};
    const QString path = m_dir->filePath(QStringLiteral("Kinds.DB"));
    // The status's error string is empty on success, and comparing the string shows the message
    // when the write fails.
    QCOMPARE(data::writeParadoxTable(path, table).error(), QString());

    // The result tests false on failure and carries error(); dereferenced, it is the TableData
    // read from the file.
    const auto back = data::readParadoxTable(path);
    QVERIFY2(back, qPrintable(back.error()));
    QCOMPARE(back->fields.size(), 2);
    QCOMPARE(back->fields[0].name, QStringLiteral("V"));
    // The kind and decimals must survive the trip through the header. Size is not compared here.
    QCOMPARE(back->fields[0].kind, kind);
    QCOMPARE(back->fields[0].decimals, decimals);
    // The expected column is the read value followed by null for the empty row.
    QCOMPARE(column(*back, 0), (QList<QVariant>{read, QVariant()}));
    QCOMPARE(column(*back, 1), (QList<QVariant>{1, -1}));

    if (byPxlib.isValid()) {
        // pxlib gets a padded copy of the .MB when one exists, because a memo file of whole 4 KiB
        // units makes it abort, as pxlibAbortsOnWholeMemoFiles shows.
        const QString mb = data::companionPath(path, "MB");
        const auto view = test::readWithPxlib(
            path, QString(), mb, QFile::exists(mb) ? test::MemoAccess::PaddedCopy : test::MemoAccess::None);
        QVERIFY2(view.error.isEmpty(), qPrintable(view.error));
        QCOMPARE(view.rows.size(), 2);
        // Only the first row is compared with pxlib. The null row is left to the reader's own
        // check.
        QCOMPARE(view.rows[0][0], byPxlib);
        QCOMPARE(view.rows[0][1], QVariant(1));
    }
}

// Record bytes as the published descriptions of the format give them:
// big-endian with the sign bit flipped, negative doubles inverted whole.
void TestParadox::storedBytes_data()
{
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("hex");

    // 10 is 00 0a big-endian, and flipping the sign bit gives 80 0a. −1 is ff ff, which becomes 7f
    // ff.
    QTest::newRow("short 10") << FieldKind::Short << QVariant(10) << QByteArray("800a");
    QTest::newRow("short -1") << FieldKind::Short << QVariant(-1) << QByteArray("7fff");
    QTest::newRow("short -2") << FieldKind::Short << QVariant(-2) << QByteArray("7ffe");
    QTest::newRow("long 1") << FieldKind::Long << QVariant(1) << QByteArray("80000001");
    QTest::newRow("long -2") << FieldKind::Long << QVariant(-2) << QByteArray("7ffffffe");
    QTest::newRow("date 04/05/1996") << FieldKind::Date << QVariant(QDate(1996, 5, 4)) << QByteArray("800b1ecf");
    QTest::newRow("date 01/01/0100") << FieldKind::Date << QVariant(QDate(100, 1, 1)) << QByteArray("80008d40");
    // As an IEEE double, 100.5 is 40 59 20 00 …, and flipping the sign bit gives c0 59 20 …. For
    // −100.5 (c0 59 20 …) every bit is inverted instead, giving 3f a6 df ff ….
    QTest::newRow("number 100.5") << FieldKind::Number << QVariant(100.5) << QByteArray("c059200000000000");
    QTest::newRow("number -100.5") << FieldKind::Number << QVariant(-100.5) << QByteArray("3fa6dfffffffffff");
    // Zero is stored as 80 followed by zeros, which differs from the all-zero form of an empty
    // field.
    QTest::newRow("number 0") << FieldKind::Number << QVariant(0.0) << QByteArray("8000000000000000");
    // Currency is stored like a number: 1.0 is 3f f0 … and flips to bf f0 ….
    QTest::newRow("money 1") << FieldKind::Currency << QVariant(1.0) << QByteArray("bff0000000000000");
    QTest::newRow("logical true") << FieldKind::Logical << QVariant(true) << QByteArray("81");
    QTest::newRow("logical false") << FieldKind::Logical << QVariant(false) << QByteArray("80");
    // One second is 1000 ms, which is 0x3e8, stored as a long with the sign bit flipped.
    QTest::newRow("time 00:00:01") << FieldKind::Time << QVariant(1.0 / 86400) << QByteArray("800003e8");
    QTest::newRow("bcd 12.5") << FieldKind::Bcd << QVariant(12.5) << QByteArray("c2" + QByteArray(28, '0') + "1250");
    QTest::newRow("bcd -12.5") << FieldKind::Bcd << QVariant(-12.5) << QByteArray("42" + QByteArray(28, 'f') + "edaf");
}

void TestParadox::storedBytes()
{
    QFETCH(FieldKind, kind);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, hex);

    TableData table;
    table.path = QStringLiteral("Bytes.DB");
    // Only BCD needs decimals, and 2 matches the hex in the BCD rows.
    table.fields = {field(QStringLiteral("V"), kind, 0, kind == FieldKind::Bcd ? 2 : 0)};
    table.rows = {{value}};
    // Builds the file images in memory without writing anything. table.path gives the names they
    // carry, and ParadoxLayout() gives the default layout.
    const auto files = data::encodeParadoxTable(table, ParadoxLayout());
    QVERIFY2(files, qPrintable(files.error()));
    // The first record starts 6 bytes into the first data block, right after the header, and runs
    // for the record size held in word 0. With a single field, that record is exactly the field's
    // stored bytes.
    const int headerSize = le16(files->db, 2);
    QCOMPARE(files->db.mid(headerSize + 6, le16(files->db, 0)).toHex(), hex);
}

// An empty field of every kind is all zeros and reads as null, even where a
// zero would be a value (0, 30/12/1899, midnight, false).
void TestParadox::emptyFieldsReadEmpty()
{
    TableData table;
    table.fields = {
        field(QStringLiteral("ALPHA"), FieldKind::Alpha, 10), field(QStringLiteral("SHORT"), FieldKind::Short),
        field(QStringLiteral("LONG"), FieldKind::Long),       field(QStringLiteral("AUTO"), FieldKind::AutoInc),
        field(QStringLiteral("NUMBER"), FieldKind::Number),   field(QStringLiteral("MONEY"), FieldKind::Currency),
        field(QStringLiteral("DATE"), FieldKind::Date),       field(QStringLiteral("TIME"), FieldKind::Time),
        field(QStringLiteral("STAMP"), FieldKind::Timestamp), field(QStringLiteral("LOGICAL"), FieldKind::Logical),
        field(QStringLiteral("BCD"), FieldKind::Bcd, 0, 2),   field(QStringLiteral("BYTES"), FieldKind::Bytes, 3),
        field(QStringLiteral("MEMO"), FieldKind::Memo, 11),   field(QStringLiteral("BLOB"), FieldKind::Blob, 10),
        field(QStringLiteral("LAST"), FieldKind::Long),
    };
    // Each field gets a value at or near zero (0, 0.0, false, a one-character text or byte), and
    // each must still read as a value and not as null.
    const QList<QVariant> zeros{
        QStringLiteral("x"), 0, 0, 1, 0.0, 0.0, 0.0, 0.0, 1.0, false, 0.0, QByteArray("\x01", 1), QStringLiteral("m"),
        QByteArray("b"),     0};
    // A row of invalid QVariants, which must be written as empty fields.
    QList<QVariant> empty(table.fields.size());
    empty.last() = 99; // a value after the empty ones
    // Rows with values on both sides of the empty one show that it neither borrows from nor leaks
    // into its neighbours.
    table.rows = {zeros, empty, zeros};
    const QString path = m_dir->filePath(QStringLiteral("Empty.DB"));
    QCOMPARE(data::writeParadoxTable(path, table).error(), QString());

    const auto back = data::readParadoxTable(path);
    QVERIFY2(back, qPrintable(back.error()));
    QCOMPARE(back->rows.size(), 3);
    // Compares the whole row, so every field must read as an invalid QVariant and LAST must still
    // read 99.
    QCOMPARE(back->rows[1], empty);
    // Every field of the near-zero rows must read as valid, so none of them is taken for the empty
    // form.
    for (int r : {0, 2})
        for (int f = 0; f < table.fields.size(); ++f)
            QVERIFY2(back->rows[r][f].isValid(), qPrintable(table.fields[f].name));
}

void TestParadox::emptyTable_data()
{
    QTest::addColumn<int>("keyFields");
    QTest::newRow("keyed") << 2;
    QTest::newRow("unkeyed") << 0;
}

void TestParadox::emptyTable()
{
    QFETCH(int, keyFields);
    const Status built = makedb::buildFromText(QStringLiteral("table Vacia.DB\nkey %1\n"
                                                              "field EDIFICIO S\nfield PLANILLA I\nfield NOTAS M10\n")
                                                   .arg(keyFields),
                                               m_dir->path());
    QVERIFY2(built, qPrintable(built.error()));
    const QString path = m_dir->filePath(QStringLiteral("Vacia.DB"));
    const auto table = data::readParadoxTable(path);
    QVERIFY2(table, qPrintable(table.error()));
    QCOMPARE(table->fields.size(), 3);
    QCOMPARE(table->keyFieldCount, keyFields);
    QVERIFY(table->rows.isEmpty());
    // A primary index .PX is written only for a keyed table.
    QCOMPARE(QFile::exists(m_dir->filePath(QStringLiteral("Vacia.PX"))), keyFields > 0);
    // Even with no memos, the .MB is written as one 4 KiB unit, its header.
    QCOMPARE(QFileInfo(m_dir->filePath(QStringLiteral("Vacia.MB"))).size(), 4096);

    // pxlib must open the empty table as well and agree on the record count and the key-field
    // count.
    const auto view = test::readWithPxlib(path);
    QVERIFY2(view.error.isEmpty(), qPrintable(view.error));
    QCOMPARE(view.numRecords, 0);
    QCOMPARE(view.keyFields, keyFields);
}

// Paradox keeps the data blocks of a keyed table chained in key order, but a
// block split puts the new block at the end of the file, and emptied blocks
// stay in the file on a free list. Rows come back in key order whatever the
// file order; pxlib, which also walks the chain, agrees.
void TestParadox::keyOrderWhateverTheBlockOrder_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("outOfOrder");

    // An empty layout line leaves the blocks in chain order, so file order is key order.
    QTest::newRow("chain order") << QString() << false;
    QTest::newRow("a split block") << QStringLiteral("block-order 1 4 2 3") << true;
    QTest::newRow("reversed") << QStringLiteral("block-order reverse") << true;
    QTest::newRow("first block not block 1") << QStringLiteral("block-order 3 1 4 2") << true;
    // Free blocks after the data hold no records (keysInFileOrder counts 0 in each), so file order
    // stays key order.
    QTest::newRow("free blocks after") << QStringLiteral("free-blocks 2") << false;
    // One record per block gives seven data blocks, and two entries per index block force three
    // index levels. block-order then has to name all seven blocks.
    QTest::newRow("three index levels") << QStringLiteral("records-per-block 1\nindex-entries-per-block 2\n"
                                                          "block-order 2 7 1 5 3 6 4")
                                        << true;
}

void TestParadox::keyOrderWhateverTheBlockOrder()
{
    QFETCH(QString, layout);
    QFETCH(bool, outOfOrder);
    // With two key fields, records sort by PLANILLA and then by CUENTA. The seven rows are listed
    // out of order and fill four blocks at two per block.
    const QString description = QStringLiteral("table CtaEdificio.DB\nkey 2\nrecords-per-block 2\n%1\n"
                                               "field PLANILLA I\nfield CUENTA S\nfield NOMBRE A20\n"
                                               "| 120 | 0 | Expensas ordinarias |\n"
                                               "| -3 | 1 | Ajuste |\n"
                                               "| 119 | 2 | Fondo de reserva |\n"
                                               "| 7 | 0 | Primera |\n"
                                               "| 120 | -1 | Previa |\n"
                                               "| 119 | 0 | Marzo |\n"
                                               "| 1000 | 0 | Última |\n")
                                    .arg(layout);
    QCOMPARE(makedb::buildFromText(description, m_dir->path()).error(), QString());
    const QString path = m_dir->filePath(QStringLiteral("CtaEdificio.DB"));
    // Ties on 119 and on 120 are ordered by CUENTA (0 before 2, and −1 before 0), as the second
    // column below shows.
    const QList<int> inKeyOrder{-3, 7, 119, 119, 120, 120, 1000};

    const auto table = data::readParadoxTable(path);
    QVERIFY2(table, qPrintable(table.error()));
    QCOMPARE(column(*table, 0), (QList<QVariant>{-3, 7, 119, 119, 120, 120, 1000}));
    QCOMPARE(column(*table, 1), (QList<QVariant>{1, 0, 0, 2, -1, 0, 0}));
    QCOMPARE(table->rows.last().last(), QVariant(QStringLiteral("Última")));
    // The keys in file order differ from key order exactly when the layout shuffles the chain.
    QCOMPARE(keysInFileOrder(path) != inKeyOrder, outOfOrder);

    const auto view = test::readWithPxlib(path);
    QVERIFY2(view.error.isEmpty(), qPrintable(view.error));
    QList<QVariant> pxlibKeys;
    for (const auto &row : view.rows)
        pxlibKeys.append(row[0]);
    // pxlib walks the chain too, so its first column must match the reader's.
    QCOMPARE(pxlibKeys, column(*table, 0));
}

// The header's code page says how text is stored; 1252 is the office's.
void TestParadox::codePages_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored"); // empty: not writable
    QTest::newRow("Windows-1252") << 1252 << QStringLiteral("Peña €")
                                  << QByteArray("Pe\xF1"
                                                "a \x80");
    QTest::newRow("DOS 850") << 850 << QStringLiteral("Peña ü")
                             << QByteArray("Pe\xA4"
                                           "a \x81");
    QTest::newRow("DOS 850 has no euro") << 850 << QStringLiteral("Peña €") << QByteArray();
}

void TestParadox::codePages()
{
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    TableData table;
    table.fields = {field(QStringLiteral("NOMBRE"), FieldKind::Alpha, 10),
                    field(QStringLiteral("NOTA"), FieldKind::Memo, 11)};
    table.rows = {{text, text + text}};
    ParadoxLayout layout;
    // Sets the code page recorded in the header and used by the writer to code text.
    layout.codePage = codePage;
    const QString path = m_dir->filePath(QStringLiteral("Texto.DB"));
    const QString error = data::writeParadoxTable(path, table, layout).error();
    // An empty stored value marks text the code page cannot hold. The writer must then refuse,
    // with a message that ends with that code page's number.
    if (stored.isEmpty()) {
        QVERIFY2(error.endsWith(QStringLiteral("no se puede escribir en la página de códigos 850")), qPrintable(error));
        return;
    }
    QCOMPARE(error, QString());
    // The NOMBRE text must appear in the .DB in that code page's coding.
    QVERIFY(readAll(path).contains(stored));

    const auto back = data::readParadoxTable(path);
    QVERIFY2(back, qPrintable(back.error()));
    QCOMPARE(back->rows[0], (QList<QVariant>{text, text + text}));
    // pxlib reads the code page from the header and must report the same one.
    QCOMPARE(test::readWithPxlib(path).codePage, codePage);
}

void TestParadox::olderVersions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("versionByte");
    // The value the writer must put at offset 0x39 of the header for each version.
    QTest::newRow("Paradox 4") << 4 << 0x09;
    QTest::newRow("Paradox 5") << 5 << 0x0B;
    QTest::newRow("Paradox 7") << 7 << 0x0C;
}

void TestParadox::olderVersions()
{
    QFETCH(int, version);
    QFETCH(int, versionByte);
    // block-size 2 gives 2 KiB blocks. NOTAS M1 leaves a one-byte leader, so the note goes to the
    // .MB. The second row is empty apart from its key.
    const QString description =
        QStringLiteral("table Propieta.DB\nversion %1\nkey 1\nblock-size 2\n"
                       "field COD N\nfield NOMBRE A30\nfield SALDO $\nfield ALTA D\nfield UF S\nfield NOTAS M1\n"
                       "| 1001 | José Núñez | -150.25 | 01/03/2024 | 1 | Debe marzo y abril de 2024, con intereses. |\n"
                       "| 1002 | | | | | |\n")
            .arg(version);
    QCOMPARE(makedb::buildFromText(description, m_dir->path()).error(), QString());
    const QString path = m_dir->filePath(QStringLiteral("Propieta.DB"));
    QCOMPARE(int(readAll(path).at(0x39)), versionByte);

    const auto table = data::readParadoxTable(path);
    QVERIFY2(table, qPrintable(table.error()));
    QCOMPARE(table->rows.size(), 2);
    // COD is a number field, so it reads as a double. 01/03/2024 reads as day 45352, one day after
    // 29/02/2024's 45351.
    QCOMPARE(table->rows[0],
             (QList<QVariant>{1001.0, QStringLiteral("José Núñez"), -150.25, 45352.0, 1,
                              QStringLiteral("Debe marzo y abril de 2024, con intereses.")}));
    QCOMPARE(table->rows[1], (QList<QVariant>{1002.0, {}, {}, {}, {}, {}}));

    // The index and memo file are named explicitly, and the memo file is given to pxlib as a
    // padded copy.
    const auto view = test::readWithPxlib(path, data::companionPath(path, "PX"), data::companionPath(path, "MB"),
                                          test::MemoAccess::PaddedCopy);
    QVERIFY2(view.error.isEmpty(), qPrintable(view.error));
    QCOMPARE(view.rows.size(), 2);
    QCOMPARE(view.rows[0][5], QVariant(QByteArray("Debe marzo y abril de 2024, con intereses.")));
}

// Paradox writes memo files in whole 4 KiB units: a header, suballocated
// blocks of up to 64 small memos, and a block of its own for each memo over
// 2 KiB.
void TestParadox::memoFileInWholeUnits()
{
    TableData table;
    table.fields = {field(QStringLiteral("N"), FieldKind::Long), field(QStringLiteral("NOTA"), FieldKind::Memo, 11)};
    // Seventy small memos of varying length (i % 7 × 9 gives 0 to 54 extra x's) fill one
    // suballocated block with 64 and leave 6 for a second.
    for (int i = 1; i <= 70; ++i)
        table.rows.append({i, QStringLiteral("Nota número %1: ").arg(i) + QString(i % 7 * 9, QLatin1Char('x'))});
    // 3000 characters is over 2 KiB, so that memo gets a block of its own of one unit. 8200 needs
    // three units, since two hold only 8192.
    table.rows.append({71, QString(3000, QLatin1Char('z'))});
    table.rows.append({72, QString(8200, QLatin1Char('y'))});
    const QString path = m_dir->filePath(QStringLiteral("Notas.DB"));
    QCOMPARE(data::writeParadoxTable(path, table).error(), QString());

    const QByteArray mb = readAll(data::companionPath(path, "MB"));
    QCOMPARE(mb.size() % 4096, 0);
    // Header, two suballocated blocks (64 + 6 memos), one unit and three units.
    QCOMPARE(mb.size(), 4096 * (1 + 2 + 1 + 3));
    // The first byte of each unit gives its kind: 0 for the header, 3 for a suballocated block and
    // 2 for a memo's own block.
    QCOMPARE(int(mb[0]), 0);
    QCOMPARE(int(mb[4096]), 3);
    QCOMPARE(int(mb[2 * 4096]), 3);
    QCOMPARE(int(mb[3 * 4096]), 2);
    QCOMPARE(int(mb[4 * 4096]), 2);
    // The word after the kind byte of the 8200-character block is its length in units, which is 3.
    QCOMPARE(le16(mb, 4 * 4096 + 1), 3);

    const auto back = data::readParadoxTable(path);
    QVERIFY2(back, qPrintable(back.error()));
    // Every row, memos included, must come back equal to what was written.
    QCOMPARE(back->rows, table.rows);
}

// pxlib's PX_get_data_long tests a C long (eight bytes on 64-bit Linux) laid
// over a four-byte copy of the field, so it takes an empty long, date, time
// or autoincrement field for -2147483648. The reader asks it only about
// fields that are not all zeros.
void TestParadox::pxlibMisreadsEmptyLongs()
{
    // The second row leaves ID (autoincrement), ENCARGADO, PAGO and HORA empty, and TOTAL holds a
    // value so the record itself is not empty.
    QCOMPARE(makedb::buildFromText(
                 QStringLiteral("table Sueldos.DB\n"
                                "field ID +\nfield ENCARGADO I\nfield PAGO D\nfield HORA T\nfield TOTAL $\n"
                                "| 1 | 12 | 05/03/2024 | 9:30 | 150000 |\n"
                                "| | | | | 1 |\n"),
                 m_dir->path())
                 .error(),
             QString());
    const QString path = m_dir->filePath(QStringLiteral("Sueldos.DB"));
    const auto table = data::readParadoxTable(path);
    QVERIFY2(table, qPrintable(table.error()));
    // Our reader returns nulls for the empty fields, and the money field reads as 1.0.
    QCOMPARE(table->rows[1], (QList<QVariant>{{}, {}, {}, {}, 1.0}));

    const auto view = test::readWithPxlib(path);
    QVERIFY2(view.error.isEmpty(), qPrintable(view.error));
    int misread = 0;
    // The first four columns are the long-based kinds. At least one of them must come back from
    // pxlib as INT_MIN.
    for (int f = 0; f < 4; ++f)
        misread += view.rows[1][f] == QVariant(INT_MIN);
    QVERIFY2(misread > 0, "pxlib no longer misreads empty long fields; the all-zero test may be kept anyway");
}

// Attaching a .MB of a whole number of 4 KiB units (every .MB Paradox
// writes) smashes pxlib's stack, whether by file name or by stream; one more
// byte and pxlib reads it. The reader decodes memo blocks itself.
void TestParadox::pxlibAbortsOnWholeMemoFiles()
{
    // Each backslash is doubled in the description and the table holds single ones, as the
    // comparison with rtf below shows.
    QCOMPARE(
        makedb::buildFromText(
            QStringLiteral("table CtaEdificio.DB\nkey 1\n"
                           "field PLANILLA I\nfield NOTAS M10\n"
                           "| 1 | {\\\\rtf1\\\\ansi\\\\deff0 {\\\\b Aviso:} se pintará el hall en abril.\\\\par} |\n"
                           "| 2 | breve |\n"),
            m_dir->path())
            .error(),
        QString());
    const QString base = m_dir->filePath(QStringLiteral("CtaEdificio"));
    const QString path = base + QStringLiteral(".DB");
    // A memo file of whole 4 KiB units, the size that makes pxlib abort.
    QCOMPARE(QFileInfo(base + QStringLiteral(".MB")).size(), 2 * 4096);

    // The name goes in without an extension, and the attach helpers add .DB and .MB.
    const QByteArray name = QFile::encodeName(base);
    // Each attach runs in a child process, so the abort does not end the run. Both routes must end
    // with SIGABRT.
    QCOMPARE(test::signalOfChild(attachMemoFile, name.constData()), SIGABRT);
    QCOMPARE(test::signalOfChild(attachExactCopy, name.constData()), SIGABRT);

    const auto table = data::readParadoxTable(path);
    QVERIFY2(table, qPrintable(table.error()));
    const QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0 {\\b Aviso:} se pintará el hall en abril.\\par}");
    QCOMPARE(column(*table, 1), (QList<QVariant>{rtf, QStringLiteral("breve")}));

    // With a padded copy one byte longer, pxlib reads the memo and gives its 1252 bytes.
    const auto view = test::readWithPxlib(path, QString(), base + QStringLiteral(".MB"), test::MemoAccess::PaddedCopy);
    QVERIFY2(view.error.isEmpty(), qPrintable(view.error));
    QCOMPARE(view.rows[0][1], QVariant(cp1252::encode(rtf)));
}

// pxlib takes the first index block for level 2 and every other block for
// level 1, so it misreads an index of three levels. The reader does not use
// the index at all.
void TestParadox::pxlibMisreadsDeepIndexes()
{
    // Five keys listed out of order at one record per block, so each table has five data blocks.
    const QString rows = QStringLiteral("| 50 | e |\n| 10 | a |\n| 40 | d |\n| 20 | b |\n| 30 | c |\n");
    // Both tables are built from one description with the same rows and block order. Tres has two
    // index entries per block and Dos has three.
    QCOMPARE(makedb::buildFromText(
                 QStringLiteral("table Tres.DB\nkey 1\nrecords-per-block 1\nindex-entries-per-block 2\n"
                                "block-order 1 4 2 5 3\nfield COD I\nfield L A1\n")
                     + rows
                     + QStringLiteral("table Dos.DB\nkey 1\nrecords-per-block 1\nindex-entries-per-block 3\n"
                                      "block-order 1 4 2 5 3\nfield COD I\nfield L A1\n")
                     + rows,
                 m_dir->path())
                 .error(),
             QString());
    const QList<QVariant> keys{10, 20, 30, 40, 50};
    for (const char *name : {"Tres", "Dos"}) {
        const QString base = m_dir->filePath(QLatin1String(name));
        const QString path = base + QStringLiteral(".DB");
        // Byte 0x20 of the .PX holds the number of index levels: five blocks need three levels at
        // two entries per index block and two levels at three.
        const int levels = readAll(base + QStringLiteral(".PX")).at(0x20);
        QCOMPARE(levels, qstrcmp(name, "Tres") == 0 ? 3 : 2);

        const auto table = data::readParadoxTable(path);
        QVERIFY2(table, qPrintable(table.error()));
        QCOMPARE(column(*table, 0), keys);

        const auto view = test::readWithPxlib(path, base + QStringLiteral(".PX"));
        // With three levels pxlib fails in PX_add_primary_index. With two, it must read the keys
        // in order.
        if (levels == 3) {
            QVERIFY2(view.error.contains(QStringLiteral("PX_add_primary_index")), qPrintable(view.error));
        } else {
            QVERIFY2(view.error.isEmpty(), qPrintable(view.error));
            QList<QVariant> pxlibKeys;
            for (const auto &row : view.rows)
                pxlibKeys.append(row[0]);
            QCOMPARE(pxlibKeys, keys);
        }
    }
}

namespace {

// One kind of harm per damagedFiles row, carried in the test data as an int.
enum Damage {
    Missing,
    EmptyFile,
    TextFile,
    Garbage,
    IndexFile,
    CutInHeader,
    CutInData,
    BadVersion,
    ChainLoop,
    ChainOutside,
    BadLastRecord,
    RecordCount,
    UnknownType,
    RecordSize,
    Password,
    MemoMissing,
    MemoTruncated,
    MemoForeign,
    MemoDeleted,
};

} // namespace

void TestParadox::damagedFiles_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << int(Missing) << QStringLiteral("no se puede abrir");
    QTest::newRow("empty") << int(EmptyFile)
                           << QStringLiteral("no es una tabla Paradox (0 bytes, menos que un encabezado de tabla)");
    QTest::newRow("text") << int(TextFile) << QStringLiteral("no es una tabla Paradox");
    QTest::newRow("garbage") << int(Garbage) << QStringLiteral("no es una tabla Paradox");
    QTest::newRow("primary index") << int(IndexFile) << QStringLiteral("es un índice primario (.PX), no una tabla");
    QTest::newRow("cut in the header") << int(
        CutInHeader) << QStringLiteral("encabezado dañado (tamaño del encabezado 2048, tamaño del archivo 100)");
    QTest::newRow("cut in the data") << int(
        CutInData) << QStringLiteral("archivo cortado: el encabezado indica 4 bloques y el archivo tiene 3");
    QTest::newRow("unknown version") << int(BadVersion) << QStringLiteral("no es una tabla Paradox");
    QTest::newRow("chain loop") << int(ChainLoop) << QStringLiteral("la cadena de bloques de datos vuelve al bloque 1");
    QTest::newRow("chain outside") << int(ChainOutside)
                                   << QStringLiteral("la cadena de bloques de datos lleva al bloque 99 de 4");
    QTest::newRow("bad block header")
        << int(BadLastRecord)
        << QStringLiteral("bloque de datos 1: la posición 5 del último registro no es un límite de registro");
    QTest::newRow("record count") << int(RecordCount)
                                  << QStringLiteral("el encabezado indica 8 registros y los bloques de datos tienen 7");
    QTest::newRow("unknown field type") << int(UnknownType)
                                        << QStringLiteral("el campo 2 tiene un tipo desconocido 0x30");
    QTest::newRow("record size") << int(RecordSize) << QStringLiteral("encabezado dañado (tamaño de registro");
    QTest::newRow("password") << int(Password) << QStringLiteral("la tabla está protegida con contraseña");
    QTest::newRow("memo file missing")
        << int(MemoMissing)
        << QStringLiteral("bloque de datos 1, registro 1, campo NOTAS: falta el archivo de memos Danada.MB");
    QTest::newRow("memo file cut")
        << int(MemoTruncated)
        << QStringLiteral("bloque de datos 1, registro 1, campo NOTAS: el memo de 37 bytes queda fuera de Danada.MB");
    QTest::newRow("memo file foreign") << int(MemoForeign)
                                       << QStringLiteral("campo NOTAS: Danada.MB no es un archivo de memos de Paradox");
    QTest::newRow("memo deleted") << int(MemoDeleted)
                                  << QStringLiteral("campo NOTAS: el memo fue borrado de Danada.MB");
}

void TestParadox::damagedFiles()
{
    QFETCH(int, damage);
    QFETCH(QString, reason);
    // Seven records at two per block make four data blocks. The first note is longer than its
    // 5-byte leader, so it goes to the .MB.
    QCOMPARE(makedb::buildFromText(QStringLiteral("table Danada.DB\nkey 1\nrecords-per-block 2\n"
                                                  "field COD I\nfield NOMBRE A20\nfield NOTAS M5\n"
                                                  "| 1 | Uno | Primera nota, más larga que su líder. |\n"
                                                  "| 2 | Dos | |\n| 3 | Tres | |\n| 4 | Cuatro | |\n"
                                                  "| 5 | Cinco | |\n| 6 | Seis | |\n| 7 | Siete | |\n"),
                                   m_dir->path())
                 .error(),
             QString());
    QString path = m_dir->filePath(QStringLiteral("Danada.DB"));
    const QString mbPath = m_dir->filePath(QStringLiteral("Danada.MB"));
    QByteArray db = readAll(path);
    QByteArray mb = readAll(mbPath);
    // The header is 0x800 bytes (2048, as the cut-in-header message shows) and blocks are 4 KiB,
    // so block n starts at 0x800 + (n−1)×4096, and block 4 starts at 0x3800.
    const int block1 = 0x800;
    const auto block = [&](int number) { return block1 + (number - 1) * 4096; };
    // A fixed seed makes the garbage bytes the same on every run.
    QRandomGenerator random(42);
    switch (Damage(damage)) {
    case Missing:
        QVERIFY(QFile::remove(path));
        break;
    case EmptyFile:
        db.clear();
        break;
    case TextFile:
        db = QByteArray("EDIFICIO;NOMBRE;DIRECCION\r\n1;Torre Alvear;Av. Alvear 1234\r\n").repeated(40);
        break;
    case Garbage:
        db = QByteArray(8192, '\0');
        for (char &c : db)
            c = char(random.bounded(256));
        break;
    case IndexFile:
        // The .PX is handed to the reader as if it were a table, and left exactly as written.
        path = m_dir->filePath(QStringLiteral("Danada.PX"));
        break;
    case CutInHeader:
        db.truncate(100);
        break;
    case CutInData:
        // Ends the file 100 bytes into block 4, leaving three whole blocks where the header counts
        // four.
        db.truncate(block(4) + 100);
        break;
    case BadVersion:
        // Overwrites the version byte at 0x39, the byte olderVersions checks, with a value that is
        // not a known version.
        db[0x39] = char(0x20);
        break;
    case ChainLoop:
        // Block 4's first word is its next-block number, and pointing it back at block 1 closes
        // the chain into a loop.
        setLe16(db, block(4), 1);
        break;
    case ChainOutside:
        // Points block 2's next-block number past the four blocks.
        setLe16(db, block(2), 99);
        break;
    case BadLastRecord:
        // A last-record offset of 5 is not a multiple of the record size.
        setLe16(db, block(1) + 4, 5);
        break;
    case RecordCount:
        // Byte 6 is set to 8, while the blocks hold 7 records.
        db[6] = char(8);
        break;
    case UnknownType:
        // Field descriptors start at 0x78 with two bytes each, type first, so 0x7A is the second
        // field's type.
        db[0x78 + 2] = char(0x30);
        break;
    case RecordSize:
        // Claims a record one byte longer than the real one.
        setLe16(db, 0, le16(db, 0) + 1);
        break;
    case Password:
        // Puts a non-zero byte at 0x5C, which the reader must report as a password-protected
        // table.
        db[0x5C] = char(0x5A);
        break;
    case MemoMissing:
        QVERIFY(QFile::remove(mbPath));
        break;
    case MemoTruncated:
        // Keeps only the header unit, so the first row's 37-byte memo lies outside the file.
        mb.truncate(4096);
        break;
    case MemoForeign:
        // A real .MB starts with a 0 byte, as memoFileInWholeUnits checks, so 'X' marks the file
        // as foreign.
        mb[0] = 'X';
        break;
    case MemoDeleted:
        // Clears one byte in the first suballocated block, which the reader must report as a
        // deleted memo.
        mb[4096 + 12 + 5 * 63 + 4] = 0;
        break;
    }
    // Damaged bytes are written back only over files that still exist. For the .PX row, its own
    // file stays as written.
    if (QFile::exists(path) && damage != IndexFile)
        QVERIFY(writeFile(path, db));
    if (QFile::exists(mbPath))
        QVERIFY(writeFile(mbPath, mb));
    // Taken after the damage, so an equal snapshot afterwards shows the failing read wrote,
    // removed and touched nothing.
    const auto before = snapshot(m_dir->path());

    const auto table = data::readParadoxTable(path);
    QVERIFY(!table);
    const QString error = table.error();
    // The message starts with the file's native path and ": ", and then contains the row's reason.
    QVERIFY2(error.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(": ")), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(snapshot(m_dir->path()), before);
}

// The writer checks what it is given; through makedb the texts name the table.
void TestParadox::writerRefuses_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("error");

    // A table keyed on COD, a short, with NOMBRE as a five-character text field.
    const QString head = QStringLiteral("table T.DB\nkey 1\nfield COD S\nfield NOMBRE A5\n");
    QTest::newRow("text too long") << head + QStringLiteral("| 1 | Rivadavia |\n")
                                   << QStringLiteral(
                                          "T.DB: fila 1, campo NOMBRE: \"Rivadavia\" tiene más de 5 caracteres");
    QTest::newRow("text outside the code page")
        << head + QStringLiteral("| 1 | 東京 |\n")
        << QStringLiteral("T.DB: fila 1, campo NOMBRE: \"東京\" no se puede escribir en la página de códigos 1252");
    // 40000 is outside the short range of −32767 to 32767. Rows are counted from 1.
    QTest::newRow("short out of range")
        << head + QStringLiteral("| 1 | a |\n| 40000 | b |\n")
        << QStringLiteral("T.DB: fila 2, campo COD: 40000 no es un entero corto (de -32767 a 32767)");
    // Both rows that share the key are named.
    QTest::newRow("duplicate key") << head + QStringLiteral("| 1 | a |\n| 2 | b |\n| 1 | c |\n")
                                   << QStringLiteral("T.DB: las filas 1 y 3 tienen la misma clave primaria");
    QTest::newRow("memo in the key")
        << QStringLiteral("table T.DB\nkey 1\nfield NOTA M5\n")
        << QStringLiteral("T.DB: campo NOTA: un campo de tipo memo no puede formar parte de la clave");
    QTest::newRow("block order")
        << head + QStringLiteral("records-per-block 1\nblock-order 1 1\n| 1 | a |\n| 2 | b |\n")
        << QStringLiteral("T.DB: el orden de bloques debe nombrar una vez cada uno de los 2 bloques de datos");
    QTest::newRow("no logical in Paradox 4")
        << QStringLiteral("table T.DB\nversion 4\nfield BOLETA L\n")
        << QStringLiteral("T.DB: campo BOLETA: Paradox 4 no tiene campos de tipo lógico");
    QTest::newRow("name too long") << QStringLiteral("table T.DB\nfield DESCRIPCION_ANTERIOR_LARGA A5\n")
                                   << QStringLiteral("T.DB: campo 1: un nombre tiene de 1 a 25 caracteres");
    // Four 255-byte fields make a 1020-byte record, and a 1 KiB block also holds its 6-byte block
    // header.
    QTest::newRow("record over a block")
        << QStringLiteral("table T.DB\nblock-size 1\nfield A A255\nfield B A255\nfield C A255\nfield D A255\n")
        << QStringLiteral("T.DB: un registro de 1020 bytes no cabe en un bloque de 1 KiB");
    QTest::newRow("too many keys") << QStringLiteral("table T.DB\nkey 3\nfield A S\nfield B S\n")
                                   << QStringLiteral(
                                          "T.DB: 3 campos de clave (de 0 a 16, y no más que la cantidad de campos)");
}

void TestParadox::writerRefuses()
{
    QFETCH(QString, description);
    QFETCH(QString, error);
    QCOMPARE(makedb::buildFromText(description, m_dir->path()).error(), error);
    // A refused table must leave no file at all in the folder.
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

// A table written again replaces its files whole; no temporary file stays
// behind and an index the table no longer needs goes.
void TestParadox::writeReplacesTheTableWhole()
{
    // The table has a lowercase .db extension, and its index follows as .px, as the listings below
    // show.
    const QString path = m_dir->filePath(QStringLiteral("IrvaMailer.db"));
    TableData table;
    table.fields = {field(QStringLiteral("CONSORCIO"), FieldKind::Short),
                    field(QStringLiteral("BOLETA"), FieldKind::Alpha, 100)};
    table.keyFieldCount = 1;
    // The rows are not in key order, and the reader returns them sorted.
    table.rows = {{3, QStringLiteral("C:\\Irvalta\\Boletas\\Alvear.QR2")}, {1, QStringLiteral("Boleta.QR2")}};
    QCOMPARE(data::writeParadoxTable(path, table).error(), QString());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("IrvaMailer.db"), QStringLiteral("IrvaMailer.px")}));

    // After a second write with three rows, the folder still holds only the table and its index,
    // with no temporary file.
    table.rows.append({2, QStringLiteral("Rivadavia.QR2")});
    QCOMPARE(data::writeParadoxTable(path, table).error(), QString());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("IrvaMailer.db"), QStringLiteral("IrvaMailer.px")}));
    auto back = data::readParadoxTable(path);
    QVERIFY2(back, qPrintable(back.error()));
    QCOMPARE(column(*back, 0), (QList<QVariant>{1, 2, 3}));
    const auto view = test::readWithPxlib(path, m_dir->filePath(QStringLiteral("IrvaMailer.px")));
    QVERIFY2(view.error.isEmpty(), qPrintable(view.error));
    QCOMPARE(view.rows.size(), 3);
    // pxlib's third row is key 3, so it also reads the rows in key order.
    QCOMPARE(view.rows[2][1], QVariant(QByteArray("C:\\Irvalta\\Boletas\\Alvear.QR2")));

    // Written without a key, the index file goes and the rows come back in the order written: 3,
    // 1, 2.
    table.keyFieldCount = 0;
    QCOMPARE(data::writeParadoxTable(path, table).error(), QString());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("IrvaMailer.db")});
    back = data::readParadoxTable(path);
    QVERIFY2(back, qPrintable(back.error()));
    QCOMPARE(column(*back, 0), (QList<QVariant>{3, 1, 2}));
}

IRVALTA_TEST(TestParadox)
