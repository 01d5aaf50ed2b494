// The file a path finally names once every symbolic link on its last piece
// is followed, existing or not: a save through a link writes the file the
// link points at, and a dangling link's target is created.
#pragma once

// A new string the caller frees, or null (out of memory, or a loop of links,
// with errno set).
char* FinalLinkTarget(const char* path);
