/*
 * Checks that the default output path is the startup folder plus the file name, or empty when the
 * two don't fit, by refilling the shared startupDir before each AppSettings is built and restoring
 * it afterwards.
 */
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "app/app_settings.h"
#include "app/text_fields.h"

namespace {

TEST(AppSettings, DefaultOutputPathIsWholeOrEmpty)
{
    char saved[FIELD_SIZE];
    memcpy(saved, startupDir, sizeof saved);
    const size_t name = strlen("Untitled.bmp");
    // The first length just fits with its NUL; the second is one character too long.
    for (size_t length : {FIELD_SIZE - 1 - name, FIELD_SIZE - name, (size_t)FIELD_SIZE - 1}) {
        std::string folder(length, 'd');
        folder[0] = '/';
        memcpy(startupDir, folder.c_str(), length + 1);
        AppSettings settings;
        std::string expected = length + name < FIELD_SIZE ? folder + "Untitled.bmp" : "";
        EXPECT_EQ(expected, std::string(settings.outputPath)) << "folder of " << length;
        EXPECT_EQ(folder, std::string(settings.saveDir));
    }
    memcpy(startupDir, saved, sizeof saved);
}

}  // namespace
