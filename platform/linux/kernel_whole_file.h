// A switch of the POSIX writer for its tests: where the file system has no
// unnamed files the writer names its temporary file at once, and a test
// takes that way on purpose by setting this to 0.
#pragma once

extern int wholeFileUnnamedAllowed;
