#pragma once

// 1 when path names a file that can be opened; 0 for none, a folder or null.
[[nodiscard]] int FileExists(const char* path);
