// The embedded templates and images: what the dialog builder and the icon
// loader rely on finding.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

// A file that cannot be opened gives an empty vector, which the caller's size check then reports.
// Binary mode keeps Windows from translating line ends inside the bitmaps.
static std::vector<unsigned char> ReadSourceFile(const char* name)
{
    std::ifstream in(std::string(LUMIVEX_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

TEST(Resources, TemplatesKeepControlsInsideAndIdsUnique)
{
    // Registration comes before any lookup, and each test does it for itself so that it can run
    // alone.
    RegisterProgramResources();
    const int ids[] = {IDD_MAIN_DIALOG, IDD_ABOUT_BOX};
    for (int id : ids) {
        const DialogTemplate* t = FindDialogTemplate(id);
        ASSERT_NE(t, nullptr) << id;
        // Started afresh for each template: ids must be unique within a dialog, not across
        // dialogs.
        std::set<int> seen;
        int defaults = 0;
        for (int i = 0; i < t->controlCount; ++i) {
            const DialogControl& c = t->controls[i];
            EXPECT_GE(c.x, 0) << c.text;
            EXPECT_LE(c.x + c.cx, t->cx) << c.text;
            EXPECT_LE(c.y + c.cy, t->cy) << c.text;
            // Controls that are never addressed share IDC_STATIC, so it may repeat.
            if (c.id != IDC_STATIC) {
                EXPECT_TRUE(seen.insert(c.id).second) << c.id;
            }
            // The button kind sits in the low style bits; without the mask, any other style flag
            // would hide a default button.
            if (c.controlClass == DIALOG_CLASS_BUTTON && (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                ++defaults;
        }
        EXPECT_EQ(defaults, 1) << id;
    }
    EXPECT_EQ(FindDialogTemplate(IDI_OUTPUT_ICON), nullptr);
    // The order of the controls matters: the generate button must stay first in the main dialog.
    EXPECT_EQ(FindDialogTemplate(IDD_MAIN_DIALOG)->controls[0].id, IDC_GENERATE);
}

TEST(Resources, ImagesAreTheFilesBytesFoundByIdAndWidth)
{
    RegisterProgramResources();
    struct Case { int id, width; const char* file; int expectedWidth; };
    const Case cases[] = {
        {IDB_ABOUT_LOGO, 0, "logo_104_256.bmp", 256},  // largest size when none asked
        {IDB_ABOUT_LOGO, 64, "logo_104.bmp", 64},
        {IDI_OUTPUT_ICON, 32, "icon_103_32.bmp", 32},
        {IDI_OUTPUT_ICON, 16, "icon_103_16.bmp", 16},
        {IDI_OUTPUT_ICON, 0, "icon_103_256.bmp", 256},
    };
    for (const Case& c : cases) {
        const ResourceImage* image = FindResourceImage(c.id, c.width);
        ASSERT_NE(image, nullptr) << c.file;
        EXPECT_EQ(image->width, c.expectedWidth) << c.file;
        std::vector<unsigned char> file = ReadSourceFile(c.file);
        // Stops before std::equal, which reads as many embedded bytes as the file has and would
        // run past a shorter image.
        ASSERT_EQ(image->size, file.size()) << c.file;
        EXPECT_TRUE(std::equal(file.begin(), file.end(), image->bytes)) << c.file;
    }
    // A nonzero width must match exactly: 40 lies between embedded sizes and finds nothing, not
    // the nearest one.
    EXPECT_EQ(FindResourceImage(IDI_OUTPUT_ICON, 40), nullptr);
    EXPECT_EQ(FindResourceImage(999, 0), nullptr);
    EXPECT_GE(ResourceImageCount(), 3);
}
