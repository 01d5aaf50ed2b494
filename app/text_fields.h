// The 256-byte text fields of AppSettings take a text whole or not at all:
// a path cut short would name some other file.
#pragma once

#define FIELD_SIZE 256

// Copies text into field when it fits with its terminating zero; 1 or 0.
[[nodiscard]] int StoreFieldText(char* field, const char* text);
// Appends the path separator unless the field is empty, already ends in one,
// or has no room.
void EndWithSlash(char* field);
// Stores the process's current directory in field, ending in a separator where it
// fits; keeps the old value and returns 0 when the directory does not fit.
[[nodiscard]] int StoreCurrentDir(char* field);
// The folder a picker left the process in, after a pick of pickedPath: the
// current directory, or, when its name does not fit (a link into a deeper
// folder), the folder part of pickedPath, which names the same folder.
[[nodiscard]] int StorePickedFolder(char* field, const char* pickedPath);
