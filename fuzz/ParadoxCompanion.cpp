// A sound keyed Paradox table with memos whose .MB memo file or .PX primary
// index (by the target's name) is arbitrary bytes.
#include "FuzzSupport.h"
#include "ParadoxCells.h"
#include "data/ParadoxWriter.h"

#include <QByteArrayView>

namespace {

using namespace irvalta::data;

TableData soundTable()
{
    TableData t;
    t.path = QStringLiteral("Notas.DB");
    t.keyFieldCount = 1;
    t.fields = {{QStringLiteral("CODIGO"), FieldKind::Long, 4},
                {QStringLiteral("NOMBRE"), FieldKind::Alpha, 20},
                {QStringLiteral("NOTA"), FieldKind::Memo, 15},
                {QStringLiteral("IMPORTE"), FieldKind::Currency, 8}};
    for (int i = 1; i <= 60; ++i)
        t.rows.append({i, QStringLiteral("Propietario %1").arg(i),
                       QStringLiteral("Nota de la unidad %1: ").arg(i) + QString(i * 7, u'x'), 1500.25 * i});
    return t;
}

const ParadoxFiles &soundFiles()
{
    static const auto files = encodeParadoxTable(soundTable(), ParadoxLayout{.indexEntriesPerBlock = 2});
    if (!files)
        irvalta::fuzz::broken("the sound table cannot be encoded");
    return *files;
}

bool fuzzingMemos()
{
    return QByteArrayView(IRVALTA_FUZZ_TARGET).endsWith("mb");
}

// The .DB written once; each input replaces only the companion.
QString tableWithCompanion()
{
    const QString path = irvalta::fuzz::scratchPath(QStringLiteral("Notas.DB"));
    irvalta::fuzz::writeFile(path, soundFiles().db);
    return companionPath(path, fuzzingMemos() ? "MB" : "PX");
}

} // namespace

// IRVALTA_FUZZ_SEED=<file> writes the sound companion there, the seed of
// the corpus, and runs as usual.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const QString seed = qEnvironmentVariable("IRVALTA_FUZZ_SEED"); !seed.isEmpty())
        irvalta::fuzz::writeFile(seed, fuzzingMemos() ? soundFiles().mb : soundFiles().px);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace irvalta::fuzz;
    static const QString companion = tableWithCompanion();
    writeFile(companion, bytesOf(data, size));
    readEveryCell(scratchPath(QStringLiteral("Notas.DB")));
    return 0;
}
