// Switches of the POSIX writer for its tests: where the file system has no
// unnamed files the writer names its temporary file at once, and a test
// takes that way on purpose by setting wholeFileUnnamedAllowed to 0.
#pragma once

extern int wholeFileUnnamedAllowed;
// The rename that puts a finished file in place (renameat within one open
// folder); a test fails or stops one of them on purpose.
extern int (*wholeFilePlace)(int folder, const char* from, const char* to);
