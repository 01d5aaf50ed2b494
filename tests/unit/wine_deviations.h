// Where Wine's own system calls differ from what Windows and the file formats
// define. The Windows build of the tests runs under Wine; a case listed here
// still runs there, and its outcome is printed, but it is kept out of the
// pass/fail count: a real-Windows behaviour is not ours to fake. On Linux and
// on real Windows the list is inactive and every case counts.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "platform/win32_api.h"

namespace wine_deviations {

struct Deviation {
    const char* name;    // the case, as the tests name it
    const char* reason;  // what Wine does, and what the definition says
};

// The one list.
inline const Deviation* Known(const char* name)
{
    static const Deviation list[] = {
        {"bmp/im-core-1bit.bmp",
         "Wine's LoadImageA reads the colour table of a BITMAPCOREHEADER file as 4-byte RGBQUADs; the "
         "format's entries are 3-byte RGBTRIPLEs, so the colours come out shifted"},
        {"bmp/im-core-4bit.bmp", "as bmp/im-core-1bit.bmp: a core header's 3-byte colour table"},
        {"bmp/im-core-8bit.bmp", "as bmp/im-core-1bit.bmp: a core header's 3-byte colour table"},
        {"bmp/top-down-24bit",
         "Wine's LoadImageA with LR_CREATEDIBSECTION gives an all-black picture for a file of negative "
         "height; the format defines that height as rows stored top row first"},
        {"wgl/failed-switch-releases",
         "Wine's wglMakeCurrent leaves the previous context current when it fails; Windows makes the "
         "thread's context not current on any failure"},
    };
    for (const Deviation& d : list)
        if (std::string(d.name) == name) return &d;
    return nullptr;
}

inline bool UnderWine()
{
#if defined(_WIN32)
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// Runs body as the case called name. Under Wine, for a listed case, its
// failures are caught and printed as a "[ WINE ]" line instead of failing.
template <typename Body>
void Check(const char* name, Body body)
{
    const Deviation* deviation = UnderWine() ? Known(name) : nullptr;
    if (!deviation) {
        SCOPED_TRACE(name);
        body();
        return;
    }
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        body();
    }
    printf("[ WINE     ] %s: %s under Wine (%d failed checks, not counted): %s\n", name,
           failures.size() ? "differs" : "now agrees", failures.size(), deviation->reason);
    ::testing::Test::RecordProperty(std::string("wine_deviation:") + name, failures.size() ? "differs" : "agrees");
}

}  // namespace wine_deviations
