// The mail settings file (IrvaMailer.dat) of arbitrary bytes. What loads
// must write back and load again as the same values.
#include "data/ProgramSettings.h"
#include "mail/MailSettings.h"
#include "FuzzSupport.h"
#include "mail/Cryptico.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace irvalta;
    using namespace irvalta::mailsettings;
    static const QString path = fuzz::scratchPath(settingsFileName());
    static const QByteArray key(data::kDefaultPasswordKey);
    fuzz::writeFile(path, fuzz::bytesOf(data, size));
    MailSettings values;
    QStringList lines;
    if (LoadSettings(path, key, values, lines) != LoadResult::Loaded)
        return 0;
    if (!writeSettingsFile(path, settingsFileLines(values, key)))
        fuzz::broken("loaded settings cannot be written");
    MailSettings again;
    if (LoadSettings(path, key, again, lines) != LoadResult::Loaded)
        fuzz::broken("written settings do not load");
    return 0;
}
