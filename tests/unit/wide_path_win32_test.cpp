// Program paths as the W functions take them: UTF-8 (or, for text that is
// not UTF-8, the ANSI code page) in UTF-16, and a path too long for the
// plain names made full and put under \\?\, which the system reads as it
// stands, so "/", "." and ".." must be gone from it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/win32/wide_path.h"

namespace {

std::wstring Wide(const char* path)
{
    wchar_t* wide = WidePath(path);
    std::wstring text = wide ? wide : L"(null)";
    free(wide);
    return text;
}

std::string Repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

std::wstring Widened(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

TEST(WidePath, NamesInAnyScriptAndOfAnyLength)
{
    const std::string folder = Repeated("\\a-folder-of-forty-characters-0123456789", 8);  // 320 characters
    struct Case {
        std::string path;
        std::wstring expected;
    } cases[] = {
        {"C:\\faces\\sky_FR.tga", L"C:\\faces\\sky_FR.tga"},
        {"C:\\\xC3\x9C\xCE\xA9\xE6\x97\xA5\xF0\x9F\x98\x80.tga", L"C:\\\u00DC\u03A9\u65E5\U0001F600.tga"},
        // Not UTF-8: the A functions' text where the manifest's code page is not in force.
        {"C:\\caf\xE9.tga", GetACP() == CP_UTF8 ? L"(null)" : L"C:\\caf\u00E9.tga"},
        {"C:" + folder + "\\face.tga", L"\\\\?\\C:" + Widened(folder) + L"\\face.tga"},
        {"C:" + folder + "/sub/../face.tga", L"\\\\?\\C:" + Widened(folder) + L"\\face.tga"},
        {"\\\\server\\share" + folder + "\\face.tga", L"\\\\?\\UNC\\server\\share" + Widened(folder) + L"\\face.tga"},
        // Already in the form the system reads as it stands.
        {"\\\\?\\C:" + folder + "\\face.tga", L"\\\\?\\C:" + Widened(folder) + L"\\face.tga"},
        {"", L"(null)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Wide(c.path.c_str()), c.expected) << c.path;
}

TEST(WidePath, ALongRelativePathIsMadeFull)
{
    std::string relative = Repeated("a-folder-of-forty-characters-0123456789\\", 8) + "face.tga";
    std::wstring wide = Wide(relative.c_str());
    ASSERT_EQ(wide.rfind(L"\\\\?\\", 0), 0u) << "prefixed";
    wchar_t current[32768];
    DWORD length = GetCurrentDirectoryW(32768, current);
    ASSERT_GT(length, 0u);
    std::wstring folder(current, length);
    if (folder.back() != L'\\') folder += L'\\';
    EXPECT_EQ(wide, L"\\\\?\\" + folder + Widened(relative));
}

}  // namespace
