/*
 * Measures a text before it is copied, so a refused store leaves the field as it was.
 */
#include "app/text_fields.h"

#include <string.h>

#include "platform/path_separator.h"
#include "platform/win32_api.h"

int StoreFieldText(char* field, const char* text)
{
    size_t length = strlen(text);
    if (length >= FIELD_SIZE) return 0;
    memcpy(field, text, length + 1);
    return 1;
}

void EndWithSlash(char* field)
{
    size_t length = strlen(field);
    // Two bytes must be free, for the separator and the zero: a length of 254 still gains the
    // separator, 255 stays as it is.
    if (length == 0 || field[length - 1] == PATH_SEPARATOR || length + 1 >= FIELD_SIZE) return;
    field[length] = PATH_SEPARATOR;
    field[length + 1] = 0;
}

int StoreCurrentDir(char* field)
{
    char directory[FIELD_SIZE] = {0};
    DWORD length = GetCurrentDirectoryA(FIELD_SIZE, directory);
    // A larger result is the size the directory would need: it did not fit.
    if (length >= FIELD_SIZE) return 0;
    memcpy(field, directory, FIELD_SIZE);
    EndWithSlash(field);
    return 1;
}

int StorePickedFolder(char* field, const char* pickedPath)
{
    if (StoreCurrentDir(field)) return 1;
    const char* slash = pickedPath ? LastPathSeparator(pickedPath) : nullptr;
    if (slash == nullptr) return 0;
    // The separator is counted in: one at index 4 gives a length of 5, so the stored folder ends
    // in it.
    size_t length = static_cast<size_t>(slash - pickedPath) + 1;
    if (length >= FIELD_SIZE) return 0;
    memcpy(field, pickedPath, length);
    field[length] = 0;
    return 1;
}
