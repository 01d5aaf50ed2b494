// The character that ends each folder of a path: a backslash on Windows, a
// slash elsewhere. Everything that composes or splits paths takes it from
// here, so folders are written the way the platform's own calls return them.
#pragma once

#include <string.h>

#if defined(_WIN32)
#define PATH_SEPARATOR '\\'
#define PATH_SEPARATOR_TEXT "\\"
#else
#define PATH_SEPARATOR '/'
#define PATH_SEPARATOR_TEXT "/"
#endif

// The last separator in path, or null. On Windows a slash separates too, as
// the system's own calls accept it.
inline const char* LastPathSeparator(const char* path)
{
    const char* last = strrchr(path, PATH_SEPARATOR);
#if defined(_WIN32)
    const char* slash = strrchr(path, '/');
    if (slash && (!last || slash > last)) last = slash;
#endif
    return last;
}
