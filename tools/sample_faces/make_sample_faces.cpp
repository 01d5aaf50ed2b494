// lumivex-sample-faces: writes the six sample cube faces that ship in
// samples/. Each face has its own colour and name, a grid, a horizon on the
// four side faces and arrows naming the neighbouring face at every edge, so
// a sphere map made from them shows at a glance where each face went.
//
// usage: lumivex-sample-faces FOLDER   (writes sky_FR.tga ... and sky_FR.ppm ...)
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/path_separator.h"

namespace {

const int faceSize = 256;

struct Rgb {
    unsigned char r, g, b;
};

struct Canvas {
    std::vector<Rgb> pixels = std::vector<Rgb>(faceSize * faceSize);  // top row first
    void Set(int x, int y, Rgb colour)
    {
        if (x >= 0 && y >= 0 && x < faceSize && y < faceSize) pixels[y * faceSize + x] = colour;
    }
    void Fill(int x0, int y0, int x1, int y1, Rgb colour)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Set(x, y, colour);
    }
};

// 5 x 7 glyphs of the letters the face names need, one row per byte.
struct Glyph {
    char letter;
    unsigned char rows[7];
};
const Glyph glyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}}, {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
};

const unsigned char* GlyphRows(char letter)
{
    for (const Glyph& glyph : glyphs)
        if (glyph.letter == letter) return glyph.rows;
    return nullptr;
}

int TextWidth(const char* text, int scale)
{
    return (int)strlen(text) * 6 * scale - scale;
}

// Text centred on (cx, cy), each font pixel a scale x scale square, with a
// dark outline so it reads on every background.
void DrawText(Canvas& canvas, const char* text, int cx, int cy, int scale, Rgb colour)
{
    int x0 = cx - TextWidth(text, scale) / 2;
    int y0 = cy - 7 * scale / 2;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; text[i]; ++i) {
            const unsigned char* rows = GlyphRows(text[i]);
            for (int row = 0; rows && row < 7; ++row)
                for (int col = 0; col < 5; ++col) {
                    if (!(rows[row] & (0x10 >> col))) continue;
                    int x = x0 + (i * 6 + col) * scale;
                    int y = y0 + row * scale;
                    if (pass == 0)
                        canvas.Fill(x - 1, y - 1, x + scale + 1, y + scale + 1, Rgb{20, 20, 20});
                    else
                        canvas.Fill(x, y, x + scale, y + scale, colour);
                }
        }
    }
}

// A filled arrow head whose tip is at (tipX, tipY), pointing along (dx, dy).
void DrawArrow(Canvas& canvas, int tipX, int tipY, int dx, int dy, Rgb colour)
{
    const int length = 18;
    for (int along = 0; along < length; ++along) {
        int half = along * 2 / 3;
        for (int across = -half; across <= half; ++across) {
            int x = tipX - dx * along + dy * across;
            int y = tipY - dy * along + dx * across;
            canvas.Set(x, y, colour);
        }
    }
    canvas.Fill(tipX - dx * 30 - 2 * (dy != 0), tipY - dy * 30 - 2 * (dx != 0),
                tipX - dx * length + 1 + 2 * (dy != 0), tipY - dy * length + 1 + 2 * (dx != 0), colour);
}

enum Edge { EdgeLeft, EdgeRight, EdgeUp, EdgeDown };

struct FaceDesign {
    const char* tag;
    const char* name;
    Rgb colour;
    int hasHorizon;
    const char* neighbours[4];  // seen from inside the cube: left, right, up, down
};

// The usual cube-map layout seen from inside: looking at Front, Left is on
// the left and Top above; Top is seen looking up with Front at its lower
// edge, Bottom looking down with Front at its upper edge.
const FaceDesign faces[6] = {
    {"FR", "FRONT", {200, 50, 50}, 1, {"LEFT", "RIGHT", "TOP", "BOTTOM"}},
    {"BK", "BACK", {40, 160, 190}, 1, {"RIGHT", "LEFT", "TOP", "BOTTOM"}},
    {"LT", "LEFT", {50, 160, 60}, 1, {"BACK", "FRONT", "TOP", "BOTTOM"}},
    {"RT", "RIGHT", {220, 160, 30}, 1, {"FRONT", "BACK", "TOP", "BOTTOM"}},
    {"TP", "TOP", {70, 100, 230}, 0, {"LEFT", "RIGHT", "BACK", "FRONT"}},
    {"BT", "BOTTOM", {150, 60, 170}, 0, {"LEFT", "RIGHT", "FRONT", "BACK"}},
};

Rgb Mix(Rgb a, Rgb b, int percentOfB)
{
    auto mix = [&](int x, int y) { return (unsigned char)((x * (100 - percentOfB) + y * percentOfB) / 100); };
    return Rgb{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

void DrawFace(Canvas& canvas, const FaceDesign& face)
{
    const Rgb white{255, 255, 255}, black{0, 0, 0};
    Rgb sky = Mix(face.colour, white, 30), ground = Mix(face.colour, black, 35);
    for (int y = 0; y < faceSize; ++y) {
        Rgb base = face.hasHorizon ? (y < faceSize / 2 ? sky : ground) : face.colour;
        canvas.Fill(0, y, faceSize, y + 1, Mix(base, y < faceSize / 2 ? white : black, y * 10 / faceSize));
    }
    Rgb grid = Mix(face.colour, black, 60);
    for (int i = 0; i <= faceSize; i += 32) {
        canvas.Fill(i - 1, 0, i + 1, faceSize, grid);
        canvas.Fill(0, i - 1, faceSize, i + 1, grid);
    }
    if (face.hasHorizon) canvas.Fill(0, faceSize / 2 - 2, faceSize, faceSize / 2 + 2, white);
    DrawText(canvas, face.name, faceSize / 2, 96, 5, white);
    const int m = 6, c = faceSize / 2;
    DrawArrow(canvas, m, c, -1, 0, white);
    DrawArrow(canvas, faceSize - 1 - m, c, 1, 0, white);
    DrawArrow(canvas, c, m, 0, -1, white);
    DrawArrow(canvas, c, faceSize - 1 - m, 0, 1, white);
    Rgb label{255, 240, 120};
    DrawText(canvas, face.neighbours[EdgeLeft], 44 + TextWidth(face.neighbours[EdgeLeft], 2) / 2, c + 22, 2,
             label);
    DrawText(canvas, face.neighbours[EdgeRight], faceSize - 44 - TextWidth(face.neighbours[EdgeRight], 2) / 2,
             c + 22, 2, label);
    DrawText(canvas, face.neighbours[EdgeUp], c, 52, 2, label);
    DrawText(canvas, face.neighbours[EdgeDown], c, faceSize - 52, 2, label);
}

// Uncompressed true-colour Targa, rows bottom row first (origin lower left).
int WriteTga(const std::string& path, const Canvas& canvas)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return 0;
    unsigned char header[18] = {0, 0, 2};
    header[12] = faceSize & 0xFF;
    header[13] = faceSize >> 8;
    header[14] = faceSize & 0xFF;
    header[15] = faceSize >> 8;
    header[16] = 24;
    int ok = fwrite(header, 1, sizeof header, file) == sizeof header;
    for (int y = faceSize - 1; ok && y >= 0; --y)
        for (int x = 0; ok && x < faceSize; ++x) {
            Rgb p = canvas.pixels[y * faceSize + x];
            unsigned char bgr[3] = {p.b, p.g, p.r};
            ok = fwrite(bgr, 1, 3, file) == 3;
        }
    return fclose(file) == 0 && ok;
}

int WritePpm(const std::string& path, const Canvas& canvas)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return 0;
    int ok = fprintf(file, "P6\n%d %d\n255\n", faceSize, faceSize) > 0 &&
             fwrite(canvas.pixels.data(), 3, canvas.pixels.size(), file) == canvas.pixels.size();
    return fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '-') {
        fprintf(stderr, "usage: lumivex-sample-faces FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != PATH_SEPARATOR && folder.back() != '/') folder += PATH_SEPARATOR;
    for (const FaceDesign& face : faces) {
        Canvas canvas;
        DrawFace(canvas, face);
        std::string base = folder + "sky_" + face.tag;
        if (!WriteTga(base + ".tga", canvas) || !WritePpm(base + ".ppm", canvas)) {
            fprintf(stderr, "lumivex-sample-faces: cannot write %s\n", base.c_str());
            return 1;
        }
    }
    return 0;
}
