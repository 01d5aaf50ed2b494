/*
 * Finds a name in a space-separated list by checking both neighbours of each strstr hit.
 */
#include "platform/extension_list.h"

#include <string.h>

int ExtensionListed(const char* list, const char* name)
{
    // An empty name would match everywhere without at ever advancing.
    if (!list || !name || !name[0]) return 0;
    size_t length = strlen(name);
    for (const char* at = list; (at = strstr(at, name)) != nullptr; at += length) {
        int starts = at == list || at[-1] == ' ';
        int ends = at[length] == 0 || at[length] == ' ';
        if (starts && ends) return 1;
    }
    return 0;
}
