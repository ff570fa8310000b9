// A settlement's note (NOTAS) of arbitrary bytes, reduced to plain text.
#include "pages/RichText.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    irvalta::pages::richtext::plainTextOf(irvalta::fuzz::bytesOf(data, size));
    return 0;
}
