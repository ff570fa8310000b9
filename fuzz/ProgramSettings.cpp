// The program's settings file (Irvalta.ini) of arbitrary bytes, read for
// every value the program takes from it.
#include "data/ProgramSettings.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace irvalta;
    static const QString path = fuzz::scratchPath(QStringLiteral("Irvalta.ini"));
    fuzz::writeFile(path, fuzz::bytesOf(data, size));
    (void)data::checkedProgramSetting(path, QStringLiteral("Base"), QStringLiteral("Irva"));
    (void)data::passwordKey(path);
    (void)data::consumerNotice(path);
    return 0;
}
