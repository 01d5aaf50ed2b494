/*
 * Exercises GDI bitmaps, brushes and device contexts through the API calls and checks the pixel
 * bytes that result. DibInfo fills the header for NewDib, whose bitmaps go into a memory DC
 * through SelectedDc, are drawn on by BitBlt or PatBlt and are read back through At. Cleanup order
 * matters throughout: a bitmap or brush that is still selected cannot be deleted, so the DC goes
 * first or the former object is selected back. The last test installs a fake in the global
 * displayBackend and must set it back to null, because it starts by asserting that none is there.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "platform/linux/gdi_objects.h"

namespace {

BITMAPINFO DibInfo(LONG width, LONG height, WORD bits)
{
    // Zeroing leaves biSizeImage at 0, which BI_RGB allows. The sign of the height carries the row
    // order: negative asks for top-down rows, positive for bottom-up.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The caller owns the returned bitmap and must delete it. The optional memory pointer receives the
// address of the pixels, or null if creation failed.
HBITMAP NewDib(LONG width, LONG height, WORD bits, BYTE** memory = nullptr)
{
    BITMAPINFO info = DibInfo(width, height, bits);
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (memory) *memory = static_cast<BYTE*>(pixels);
    return bitmap;
}

BITMAP Describe(HBITMAP bitmap)
{
    BITMAP description = {};
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
    // be used in a function that returns one.
    EXPECT_EQ(GetObjectA(bitmap, sizeof description, &description), (int)sizeof description);
    return description;
}

// Pixel (x, y) counted from the top, as GDI coordinates are.
BYTE* At(HBITMAP bitmap, int x, int y)
{
    BITMAP d = Describe(bitmap);
    BitmapObject* object = AsBitmap(bitmap);
    // Bottom-up bitmaps store the last row first, so y is mirrored. In a 3 x 2 bitmap of 24 bits,
    // (0, 0) is in stored row 2 - 1 - 0 = 1, at byte 12, and (0, 1) is at byte 0.
    int row = object->topDown ? y : d.bmHeight - 1 - y;
    return static_cast<BYTE*>(d.bmBits) + row * d.bmWidthBytes + x * (d.bmBitsPixel / 8);
}

HDC SelectedDc(HBITMAP bitmap)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // SelectObject returns the object it replaces, here the new DC's default bitmap, so null means
    // the selection failed. That handle is dropped, so callers must delete the DC before the
    // bitmap.
    EXPECT_NE(SelectObject(dc, bitmap), nullptr);
    return dc;
}

TEST(CreateDIBSection, DescribesRowSizeOrderAndZeroedMemory)
{
    struct Case {
        LONG width, height;
        WORD bits;
        // Rows are padded to a multiple of 4 bytes: 511 pixels of 24 bits need 1533 bytes and take
        // 1536, while 512 pixels need exactly 1536.
        LONG rowBytes;
        int topDown;
    } cases[] = {
        {1, 1, 24, 4, 0},     {3, 2, 24, 12, 0},  {511, 2, 24, 1536, 0},
        {512, 3, 24, 1536, 0}, {3, -2, 32, 12, 1}, {5, 4, 32, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
        BYTE* memory = nullptr;
        HBITMAP bitmap = NewDib(c.width, c.height, c.bits, &memory);
        ASSERT_NE(bitmap, nullptr);
        BITMAP d = Describe(bitmap);
        EXPECT_EQ(d.bmWidth, c.width);
        EXPECT_EQ(d.bmHeight, c.height < 0 ? -c.height : c.height);
        EXPECT_EQ(d.bmWidthBytes, c.rowBytes);
        EXPECT_EQ(d.bmPlanes, 1);
        EXPECT_EQ(d.bmBitsPixel, c.bits);
        EXPECT_EQ(d.bmBits, memory);
        EXPECT_EQ(AsBitmap(bitmap)->topDown, c.topDown);
        // Covers the padding at the end of each row as well, widened to size_t before multiplying.
        size_t size = (size_t)c.rowBytes * d.bmHeight;
        // ASSERT stops at the first wrong byte, so a bad bitmap does not report a failure for each
        // byte it holds.
        for (size_t i = 0; i < size; i++) ASSERT_EQ(memory[i], 0) << i;
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

TEST(CreateDIBSection, RefusesWhatItCannotHoldOrDescribe)
{
    struct Case {
        const char* why;
        LONG width, height;
        WORD bits;
        UINT usage;
        // Optional edit made after DibInfo has filled the header, for faults its parameters cannot
        // express. The size cases rely on wide arithmetic: 65536 x 65536 wraps to 0 in 32 bits,
        // and INT32_MIN has no positive counterpart to use as a height.
        void (*change)(BITMAPINFO*);
    } cases[] = {
        {"8-bit palette", 4, 4, 8, DIB_RGB_COLORS, nullptr},
        {"16-bit", 4, 4, 16, DIB_RGB_COLORS, nullptr},
        {"zero width", 0, 4, 24, DIB_RGB_COLORS, nullptr},
        {"negative width", -4, 4, 24, DIB_RGB_COLORS, nullptr},
        {"zero height", 4, 0, 24, DIB_RGB_COLORS, nullptr},
        {"most negative height", 4, INT32_MIN, 24, DIB_RGB_COLORS, nullptr},
        {"over 2 GiB of pixels", 65536, 65536, 24, DIB_RGB_COLORS, nullptr},
        {"row size past 32 bits", INT32_MAX, 1, 32, DIB_RGB_COLORS, nullptr},
        {"largest both ways", INT32_MAX, -INT32_MAX, 32, DIB_RGB_COLORS, nullptr},
        {"palette usage", 4, 4, 24, 1, nullptr},
        {"compressed", 4, 4, 24, DIB_RGB_COLORS, [](BITMAPINFO* i) { i->bmiHeader.biCompression = BI_RLE8; }},
        {"two planes", 4, 4, 24, DIB_RGB_COLORS, [](BITMAPINFO* i) { i->bmiHeader.biPlanes = 2; }},
        {"short header", 4, 4, 24, DIB_RGB_COLORS, [](BITMAPINFO* i) { i->bmiHeader.biSize = 12; }},
    };
    for (const Case& c : cases) {
        BITMAPINFO info = DibInfo(c.width, c.height, c.bits);
        if (c.change) c.change(&info);
        // Starts out non-null, so the check below proves that a refused call clears the caller's
        // pointer.
        void* bits = &info;
        EXPECT_EQ(CreateDIBSection(nullptr, &info, c.usage, &bits, nullptr, 0), nullptr) << c.why;
        EXPECT_EQ(bits, nullptr) << c.why;
    }
    // This header is valid, so the first refusal can only come from the section handle. The second
    // call passes no header at all.
    BITMAPINFO info = DibInfo(4, 4, 24);
    int mapping = 0;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, &mapping, 0), nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(GetObjectA, AnswersOnlyForBitmapsWithRoomForTheRecord)
{
    HBITMAP bitmap = NewDib(2, 2, 24);
    BITMAP d = {};
    // A null buffer asks for the size needed, and the answer is the full record size even though
    // the count given is 0.
    EXPECT_EQ(GetObjectA(bitmap, 0, nullptr), (int)sizeof(BITMAP));
    // One byte too few yields 0, not a partly filled record.
    EXPECT_EQ(GetObjectA(bitmap, sizeof d - 1, &d), 0);
    EXPECT_EQ(GetObjectA(nullptr, sizeof d, &d), 0);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(GetObjectA(brush, sizeof d, &d), 0);
    DeleteObject(brush);
    DeleteObject(bitmap);
}

TEST(BitBlt, CopiesBetweenDepthsAndRowOrders)
{
    // Source: 32-bit top-down; destination: 24-bit bottom-up.
    HBITMAP source = NewDib(3, 2, 32);
    HBITMAP dest = NewDib(3, 2, 24);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) {
            BYTE* p = At(source, x, y);
            // Each pixel gets its own blue value, 0 to 2 in the top row and 10 to 12 in the bottom
            // row, so a flipped or shifted copy shows. The fourth byte is non-zero so that the
            // copy back can be seen to clear it.
            p[0] = (BYTE)(10 * y + x), p[1] = 100, p[2] = 200, p[3] = 77;
        }
    HDC from = SelectedDc(source), to = SelectedDc(dest);
    EXPECT_TRUE(BitBlt(to, 0, 0, 3, 2, from, 0, 0, SRCCOPY));
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) {
            BYTE* p = At(dest, x, y);
            EXPECT_EQ(p[0], 10 * y + x);
            EXPECT_EQ(p[1], 100);
            EXPECT_EQ(p[2], 200);
        }
    // Rows are 12 bytes long (9 of pixels, padded), so this is where the top row must start. Had
    // the rows been stored top-down, the blue byte here would be 10.
    BYTE* topLeftStored = static_cast<BYTE*>(Describe(dest).bmBits) + 12;  // second stored row
    EXPECT_EQ(topLeftStored[0], 0) << "a bottom-up bitmap stores the top row last";

    // Back into 32 bits: the unused byte comes out 0.
    EXPECT_TRUE(BitBlt(from, 0, 0, 3, 2, to, 0, 0, SRCCOPY));
    EXPECT_EQ(At(source, 2, 1)[0], 12);
    EXPECT_EQ(At(source, 2, 1)[3], 0);
    DeleteDC(from);
    DeleteDC(to);
    EXPECT_TRUE(DeleteObject(source));
    EXPECT_TRUE(DeleteObject(dest));
}

TEST(BitBlt, ClipsToBothBitmapsAndHandlesOverlap)
{
    HBITMAP bitmap = NewDib(4, 4, 24);
    // Gives each pixel a distinct non-zero value, from 1 at (0, 0) to 52 at (3, 3), so its origin
    // can be told after a copy.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) At(bitmap, x, y)[0] = (BYTE)(16 * y + x + 1);
    HDC dc = SelectedDc(bitmap);
    // Shift everything one row down within the same bitmap.
    EXPECT_TRUE(BitBlt(dc, 0, 1, 4, 4, dc, 0, 0, SRCCOPY));
    for (int x = 0; x < 4; x++) {
        EXPECT_EQ(At(bitmap, x, 0)[0], x + 1);
        // Rows 1 to 3 must hold the former rows 0 to 2; (0, 3) becomes 16 * 2 + 0 + 1 = 33.
        // Copying downwards from the top without regard to the overlap would repeat row 0
        // everywhere.
        for (int y = 1; y < 4; y++) EXPECT_EQ(At(bitmap, x, y)[0], 16 * (y - 1) + x + 1);
    }
    // A copy hanging off every edge of a small target.
    HBITMAP small = NewDib(2, 2, 24);
    HDC smallDc = SelectedDc(small);
    EXPECT_TRUE(BitBlt(smallDc, -1, -1, 100, 100, dc, 0, 0, SRCCOPY));
    // Clipping the target's left and top edges must move the source start by the same amount:
    // target (0, 0) lies one pixel inside (-1, -1), so it takes source (1, 1).
    EXPECT_EQ(At(small, 0, 0)[0], At(bitmap, 1, 1)[0]);
    EXPECT_EQ(At(small, 1, 1)[0], At(bitmap, 2, 2)[0]);
    // The next copy starts at the source's last pixel, (3, 3), so only target (0, 0) has a source
    // and this pixel must keep its value.
    BYTE before = At(small, 1, 1)[0];
    EXPECT_TRUE(BitBlt(smallDc, 0, 0, 2, 2, dc, 3, 3, SRCCOPY));
    EXPECT_EQ(At(small, 0, 0)[0], At(bitmap, 3, 3)[0]);
    EXPECT_EQ(At(small, 1, 1)[0], before) << "outside the source: untouched";
    // BitBlt refuses a negative extent, unlike PatBlt. SRCCOPY also needs a source DC, which
    // BLACKNESS does without.
    EXPECT_FALSE(BitBlt(smallDc, 0, 0, -1, 2, dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(smallDc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    DeleteDC(smallDc);
    DeleteDC(dc);
    DeleteObject(small);
    DeleteObject(bitmap);
}

TEST(BitBlt, BlacknessFillsOnlyTheClippedRectangle)
{
    HBITMAP bitmap = NewDib(3, 3, 32);
    BYTE* bits = static_cast<BYTE*>(Describe(bitmap).bmBits);
    // Three rows of 12 bytes, set to a non-zero value so that untouched pixels differ from
    // blackened ones.
    memset(bits, 0xAB, 12 * 3);
    HDC dc = SelectedDc(bitmap);
    // Starting at y = -5 with height 6, the rectangle ends before row 1, and its width is cut at
    // column 3. What remains is columns 1 and 2 of row 0.
    EXPECT_TRUE(BitBlt(dc, 1, -5, 10, 6, nullptr, 0, 0, BLACKNESS));
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++) {
            BYTE expected = (x >= 1 && y == 0) ? 0 : 0xAB;
            for (int c = 0; c < 4; c++) EXPECT_EQ(At(bitmap, x, y)[c], expected) << x << "," << y;
        }
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, 0x00EE0086UL)) << "SRCPAINT is not offered";
    DeleteDC(dc);
    DeleteObject(bitmap);
    HDC empty = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(BitBlt(empty, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS)) << "only the 1x1 default bitmap";
    DeleteDC(empty);
}

TEST(SelectObject, KeepsABitmapInOneMemoryDcAndGuardsItsDeletion)
{
    HBITMAP bitmap = NewDib(2, 2, 24);
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(first);
    HGDIOBJ original = SelectObject(first, bitmap);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(Describe((HBITMAP)original).bmBits, nullptr) << "the default bitmap has no memory";
    EXPECT_EQ(SelectObject(second, bitmap), nullptr) << "already selected elsewhere";
    EXPECT_EQ(SelectObject(first, bitmap), bitmap) << "reselecting is harmless";
    EXPECT_FALSE(DeleteObject(bitmap)) << "still selected";
    EXPECT_EQ(SelectObject(first, original), bitmap);
    // The same default bitmap comes back from both DCs, so it is shared and exempt from the rule
    // of one DC per bitmap.
    EXPECT_EQ(SelectObject(second, bitmap), original);
    EXPECT_TRUE(DeleteDC(second)) << "deleting the DC lets the bitmap go";
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(original)) << "stock objects survive deletion";
    EXPECT_TRUE(DeleteDC(first));

    HDC screen = GetDC(nullptr);
    HBITMAP other = NewDib(1, 1, 24);
    EXPECT_EQ(SelectObject(screen, other), nullptr) << "bitmaps go only into memory DCs";
    EXPECT_FALSE(DeleteDC(screen)) << "the screen DC is released, not deleted";
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    DeleteObject(other);
}

TEST(SelectObject, SwapsBrushesAndGuardsTheSelectedOne)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ original = SelectObject(dc, red);
    // A new memory DC starts with the stock white brush selected.
    EXPECT_EQ(original, GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(red)) << "still selected";
    EXPECT_EQ(SelectObject(dc, original), red);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_NE(GetStockObject(NULL_BRUSH), nullptr);
    EXPECT_NE(GetStockObject(BLACK_BRUSH), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(GetStockObject(99), nullptr);
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    DeleteDC(dc);
}

TEST(PatBlt, PaintsTheBrushColourAndTheNullBrushNothing)
{
    HBITMAP bitmap = NewDib(3, 2, 24);
    HDC dc = SelectedDc(bitmap);
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    HGDIOBJ previous = SelectObject(dc, brush);
    // The rectangle runs back from (2, 2) and leaves that corner out: columns 0 and 1 of row 1.
    // Pixel (2, 1) and row 0 stay zero.
    EXPECT_TRUE(PatBlt(dc, 2, 2, -2, -1, PATCOPY)) << "negative extents paint up and left";
    // Pixels store blue first, the reverse of the order in which RGB takes its arguments.
    const BYTE bgr[3] = {30, 20, 10};
    EXPECT_EQ(memcmp(At(bitmap, 0, 1), bgr, 3), 0);
    EXPECT_EQ(memcmp(At(bitmap, 1, 1), bgr, 3), 0);
    EXPECT_EQ(At(bitmap, 2, 1)[0], 0);
    EXPECT_EQ(At(bitmap, 0, 0)[0], 0);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Painting with the null brush counts as success although no pixel changes.
    EXPECT_TRUE(PatBlt(dc, 0, 0, 3, 2, PATCOPY));
    EXPECT_EQ(At(bitmap, 0, 0)[0], 0);
    EXPECT_TRUE(PatBlt(dc, 0, 0, 3, 2, BLACKNESS));
    EXPECT_EQ(At(bitmap, 0, 1)[0], 0);
    EXPECT_FALSE(PatBlt(dc, 0, 0, 3, 2, SRCCOPY));
    // The brush must be out of the DC before it can be deleted. By now the null brush has replaced
    // it, and this puts back the DC's first one.
    SelectObject(dc, previous);
    DeleteObject(brush);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

// A stand-in desktop back-end, to see that screen and window requests reach it.
struct FakeDisplay {
    static inline DcObject windowDc;
    static inline int patBlts;
    static inline int released;
    static HDC GetWindowDc(HWND) { return reinterpret_cast<HDC>(&windowDc); }
    // Returns the running count, so the first release gives the 1 that the test expects.
    static int ReleaseWindowDc(HWND, HDC) { return ++released; }
    // These values differ from the 4096 x 4096 and 32 bits reported without a back-end, so an
    // answer shows where it came from.
    static int ScreenCaps(int index) { return index == BITSPIXEL ? 16 : index == HORZRES ? 1920 : 1080; }
    static BOOL PatBltWindow(DcObject*, int, int, int w, int h, DWORD rop)
    {
        patBlts++;
        // Succeeds only for the exact size and operation the test passes, so a true result from
        // PatBlt proves that the arguments arrived unchanged.
        return w == 7 && h == 5 && rop == PATCOPY;
    }
};

TEST(DeviceContexts, ScreenAndWindowRequestsGoToTheDisplayWhenThereIsOne)
{
    ASSERT_EQ(displayBackend, nullptr);
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 4096);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 4096);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
    // Any non-null address will do as a window, since the fake ignores it.
    HWND window = reinterpret_cast<HWND>(&screen);
    EXPECT_EQ(GetDC(window), nullptr) << "no windows without a display";

    static const DisplayBackend fake = {FakeDisplay::GetWindowDc, FakeDisplay::ReleaseWindowDc,
                                        FakeDisplay::ScreenCaps, FakeDisplay::PatBltWindow};
    FakeDisplay::windowDc.kind = GDI_KIND_DC;
    FakeDisplay::windowDc.type = DC_TYPE_WINDOW;
    displayBackend = &fake;
    // This DC was obtained before the back-end was installed, so capabilities are looked up at
    // each call and not stored in the DC.
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1920);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 16);
    HDC windowDc = GetDC(window);
    EXPECT_EQ(windowDc, reinterpret_cast<HDC>(&FakeDisplay::windowDc));
    EXPECT_TRUE(PatBlt(windowDc, 0, 0, 7, 5, PATCOPY));
    EXPECT_EQ(FakeDisplay::patBlts, 1);
    EXPECT_EQ(ReleaseDC(window, windowDc), 1);
    displayBackend = nullptr;
    // With the back-end gone, the window DC has nothing to paint it and the call fails, while the
    // screen DC can still be released.
    EXPECT_FALSE(PatBlt(windowDc, 0, 0, 7, 5, PATCOPY));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

}  // namespace
