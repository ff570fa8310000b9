// A slip template file of arbitrary bytes. A template that loads must save
// and load back as the same template.
#include "FuzzSupport.h"
#include "templates/SlipTemplateFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace irvalta;
    const auto loaded = templates::parseTemplate(fuzz::bytesOf(data, size));
    if (!loaded)
        return 0;
    const QByteArray saved = templates::serializeTemplate(*loaded);
    const auto again = templates::parseTemplate(saved);
    if (!again)
        fuzz::broken("a loaded template, saved, does not load");
    if (templates::serializeTemplate(*again) != saved)
        fuzz::broken("a loaded template, saved and loaded again, differs");
    return 0;
}
