// The message template (Body.dat) of arbitrary bytes.
#include "FuzzSupport.h"
#include "mail/MailSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace irvalta;
    // The path is computed once, and each input overwrites the same file.
    static const QString path = fuzz::scratchPath(mailsettings::bodyFileName());
    fuzz::writeFile(path, fuzz::bytesOf(data, size));
    // The result is ignored. Only crashes count.
    mailsettings::readBody(path);
    return 0;
}
