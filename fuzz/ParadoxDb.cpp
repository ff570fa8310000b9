// A Paradox table (.DB) of arbitrary bytes.
#include "FuzzSupport.h"
#include "ParadoxCells.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace irvalta::fuzz;
    static const QString path = scratchPath(QStringLiteral("Tabla.DB"));
    writeFile(path, bytesOf(data, size));
    readEveryCell(path);
    return 0;
}
