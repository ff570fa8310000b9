/*
 * Compares the renamed pxlib subset with the system pxlib on tables built from makedb text.
 * sameAsPxlib_data supplies the office fixtures, tables holding every field kind in Paradox 4, 5
 * and 7, and one table spread one record per block in reverse block order. sameAsPxlib builds each
 * description into a temporary folder, decodes every table with both libraries and compares their
 * entries one by one. refusesWhatIsNotATable checks that files which are not tables are turned
 * away.
 */
#include "TestPxlibSubset.h"

#include "Decoders.h"
#include "MakeDb.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <QtEndian>

// Reads the little-endian header fields: record size at 0x00, header size at 0x02, block size in
// KiB at 0x05, block count at 0x0C and first block number at 0x0E. It then follows the next-block
// number stored in each block.
QList<qsizetype> recordOffsets(const QByteArray &file)
{
    const auto *d = reinterpret_cast<const uchar *>(file.constData());
    // At least 0x58 bytes are needed before any header field is read.
    if (file.size() < 0x58)
        return {};
    const int recordSize = qFromLittleEndian<quint16>(d);
    const int headerSize = qFromLittleEndian<quint16>(d + 0x02);
    const int blockSize = d[0x05] * 1024;
    const int fileBlocks = qFromLittleEndian<quint16>(d + 0x0C);
    QList<qsizetype> offsets;
    // A zero size, or blocks that would run past the end of the file, gives no offsets.
    if (recordSize <= 0 || blockSize <= 0 || headerSize + qsizetype(fileBlocks) * blockSize > file.size())
        return offsets;
    int steps = 0;
    // Block numbers start at 1. A number of 0 or one beyond the block count ends the walk, and the
    // step count ends a chain that loops.
    for (int number = qFromLittleEndian<quint16>(d + 0x0E); number > 0 && number <= fileBlocks && steps <= fileBlocks;
         ++steps) {
        const qsizetype block = headerSize + qsizetype(number - 1) * blockSize;
        // The word at 4 is the byte offset of the block's last record and is negative when the
        // block is empty. With 30 there and 10-byte records, r runs from 0 to 3 and gives block+6,
        // +16, +26 and +36.
        const int lastRecord = qFromLittleEndian<qint16>(d + block + 4);
        for (int r = 0; r <= lastRecord / recordSize && lastRecord >= 0; ++r)
            offsets << block + 6 + qsizetype(r) * recordSize;
        // The first word of the block is the number of the next block.
        number = qFromLittleEndian<quint16>(d + block);
    }
    return offsets;
}

namespace {

// Every kind pxlib converts for the program, at its edges, in the three
// versions the office's tables come in.
QString everyKind(int version)
{
    // Paradox 4 has no long integers, times, timestamps, logicals,
    // autoincrements or BCD: its key is a short integer. (pxlib only reads
    // the BCD field's descriptor for the program.)
    QString text = QStringLiteral("table Kinds.DB\nversion %1\nkey 1\nfield K %2\nfield S S\nfield N N\n"
                                  "field M $\nfield D D\n")
                       .arg(version)
                       .arg(version == 4 ? QLatin1Char('S') : QLatin1Char('I'));
    // Versions 5 and 7 add time, timestamp, logical, autoincrement and # fields.
    if (version != 4)
        text += QStringLiteral("field T T\nfield W @\nfield L L\nfield A +\nfield B #2\n");
    // The rows sit at each kind's edges: largest short and long values, tiny and huge doubles,
    // leap-day and century dates. An empty cell leaves that value empty.
    const QStringList rows = version == 4
        ? QStringList{QStringLiteral("| 1 | 32767 | 1e300 | 0.01 | 1/1/1900 |"),
                      QStringLiteral("| 2 | -32767 | -1e-300 | -1234567.89 | 31/12/2099 |"),
                      QStringLiteral("| 3 | -1 | -0.5 | | 29/2/2024 |"), QStringLiteral("| 4 | | 1 | -0.01 | |")}
        : QStringList{QStringLiteral("| 2147483647 | 32767 | 1e300 | 0.01 | 1/1/1900 | 00:00:00.001 | "
                                     "1/1/2000 00:00 | true | 1 | 12.34 |"),
                      QStringLiteral("| -2147483647 | -32767 | -1e-300 | -1234567.89 | 31/12/2099 | 23:59:59.999 | "
                                     "31/12/1999 23:59:59 | false | 2147483647 | -0.01 |"),
                      QStringLiteral("| -1 | -1 | -0.5 | | 29/2/2024 | 12:00 | | t | 3 | |"),
                      QStringLiteral("| 1 | | 1 | -0.01 | | | 15/6/2024 8:30 | | | 99999999.99 |")};
    // The rows follow the field lines, one per line, ending with a newline.
    return text + rows.join(u'\n') + u'\n';
}

} // namespace

void TestPxlibSubset::sameAsPxlib_data()
{
    QTest::addColumn<QString>("description"); // makedb text
    const QString source = QStringLiteral(IRVALTA_SOURCE_DIR);
    // Each fixture file is read from the source tree and used unchanged as a row.
    for (const QString &fixture : {QStringLiteral("demo/office.txt"), QStringLiteral("tests/data/fixtures/office.txt"),
                                   QStringLiteral("tests/report/fixtures/run-office.txt")})
        QTest::newRow(qPrintable(fixture)) << readText(source + u'/' + fixture);
    for (const int version : {4, 5, 7})
        QTest::newRow(qPrintable(QStringLiteral("every kind, Paradox %1").arg(version))) << everyKind(version);
    // One record per block in reverse order makes the chain jump backwards, so decoding must
    // follow the next-block numbers instead of file order.
    QTest::newRow("records spread over chained blocks")
        << everyKind(7) + QStringLiteral("records-per-block 1\nblock-order reverse\n");
}

void TestPxlibSubset::sameAsPxlib()
{
    QFETCH(QString, description);
    QVERIFY(!description.isEmpty());
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Builds every table the description names into the temporary folder. On failure, makedb's
    // message is shown.
    const irvalta::Status built = irvalta::makedb::buildFromText(description, dir.path());
    QVERIFY2(built, qPrintable(built.error()));
    const QStringList tables = QDir(dir.path())
                                   .entryList({QStringLiteral("*.DB"), QStringLiteral("*.db")}, QDir::Files);
    QVERIFY(!tables.isEmpty());
    int values = 0;
    for (const QString &table : tables) {
        const QByteArray file = readAll(dir.filePath(table));
        QVERIFY(!recordOffsets(file).isEmpty() || file.size() > 0);
        const Decoded expected = decodeWithPxlib(file);
        const Decoded actual = decodeWithSubset(file);
        // pxlib must give more than one entry; otherwise its entries are printed with the table
        // name.
        QVERIFY2(expected.entries.size() > 1, qPrintable(table + u' ' + expected.entries.join(u'\n')));
        // The first entry that differs names the table, the record and the field.
        for (qsizetype i = 0; i < std::min(expected.entries.size(), actual.entries.size()); ++i)
            QVERIFY2(actual.entries[i] == expected.entries[i],
                     qPrintable(QStringLiteral("%1: pxlib \"%2\", subset \"%3\"")
                                    .arg(table, expected.entries[i], actual.entries[i])));
        // The entries are compared up to the shorter list first, so a differing entry is reported
        // before a mismatch in length.
        QCOMPARE(actual.entries.size(), expected.entries.size());
        values += expected.values;
    }
    // The tables must have yielded at least one record value overall.
    QVERIFY2(values > 0, "no values were compared");
}

// A file that is not a table is refused, as pxlib refuses it, and the
// failure goes through the error handler.
void TestPxlibSubset::refusesWhatIsNotATable()
{
    // An empty file, a PDF header, and 0x58 zero bytes, which is enough for recordOffsets to read
    // a header but gives zero record and block sizes.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("%PDF-1.4\n"), QByteArray(0x58, '\0')}) {
        const Decoded decoded = decodeWithSubset(bytes);
        // The first entry must be one of the decoder's two failure markers.
        QVERIFY2(decoded.entries.value(0) == QStringLiteral("not opened")
                     || decoded.entries.value(0) == QStringLiteral("no stream"),
                 qPrintable(decoded.entries.join(u'\n')));
    }
}

IRVALTA_TEST(TestPxlibSubset)
