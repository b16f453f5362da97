/*
 * Desktop start always fails here: it tells the user on standard error to use --console and
 * returns exit code 2.
 */
#include "app/DesktopFrontEnd.h"

#include <cstdio>

namespace malvory {

int RunDesktop(const ConfigPaths&, Placement)
{
    std::fputs("malvory: the desktop front end is not part of this build; use --console\n", stderr);
    return 2;
}

} // namespace malvory
