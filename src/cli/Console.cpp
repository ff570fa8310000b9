#include "Console.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace irvalta::cli {

void useUtf8Console()
{
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
#endif
}

} // namespace irvalta::cli
