// The file a path finally names once every symbolic link on its last piece
// is followed, existing or not: a save through a link writes the file the
// link points at, and a dangling link's target is created.
#pragma once

// A new string the caller frees, or null (out of memory, or a loop of links,
// with errno set). Following stops at a name of one of the process's own
// descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N): what such a link
// reads ("pipe:[N]", a deleted file) is no path to write.
char* FinalLinkTarget(const char* path);

// The descriptor a path names as the process's own (/dev/stdout is 1,
// /dev/fd/N and /proc/self/fd/N are N), or -1 for any other path.
int OwnDescriptorNamed(const char* path);
