// A slip template file of arbitrary bytes. A template that loads must save
// and load back as the same template.
#include "FuzzSupport.h"
#include "slip/SlipTemplateFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace irvalta;
    const auto loaded = slip::parseTemplate(fuzz::bytesOf(data, size));
    if (!loaded)
        return 0;
    const QByteArray saved = slip::serializeTemplate(*loaded);
    const auto again = slip::parseTemplate(saved);
    if (!again)
        fuzz::broken("a loaded template, saved, does not load");
    if (slip::serializeTemplate(*again) != saved)
        fuzz::broken("a loaded template, saved and loaded again, differs");
    return 0;
}
