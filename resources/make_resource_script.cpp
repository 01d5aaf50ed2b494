// Writes the Windows resource script of the program from the same dialog
// templates and pictures the Linux build embeds, so both platforms show one
// layout: each control at the template's position, size and style. It also
// builds the window icon (an .ico file) from the icon's BMP sizes, and the
// smaller script of lumivex-cli (icon, manifest, version). Built for and run
// on the build machine while cross-building.
//
//   make_resource_script OUT_DIR VERSION MANIFEST LOGO_BMP ICON_BMP...
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/byte_order.h"
#include "resources/dialog_templates.h"
#include "resources/resource_ids.h"

typedef std::vector<unsigned char> Bytes;

static int ReadFile(const char* path, Bytes* bytes)
{
    FILE* file = fopen(path, "rb");
    if (!file) return 0;
    unsigned char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
    int ok = !ferror(file);
    fclose(file);
    return ok;
}

static void Put16(Bytes* b, uint32_t v)
{
    b->push_back((unsigned char)v);
    b->push_back((unsigned char)(v >> 8));
}

static void Put32(Bytes* b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// One icon image: the BMP's header with the height doubled (colour rows,
// then the mask), its pixel rows, and an all-clear AND mask (opaque).
static int IconImage(const Bytes& bmp, Bytes* image, int* width, int* height, int* bits)
{
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M' || LittleEndian32(&bmp[14]) != 40) return 0;
    int32_t w = (int32_t)LittleEndian32(&bmp[18]), h = (int32_t)LittleEndian32(&bmp[22]);
    int depth = LittleEndian16(&bmp[28]);
    if (w <= 0 || w > 256 || h <= 0 || h > 256 || (depth != 24 && depth != 32) || LittleEndian32(&bmp[30]) != 0) return 0;
    size_t rowSize = ((size_t)w * (size_t)depth / 8 + 3) & ~(size_t)3;
    size_t offset = LittleEndian32(&bmp[10]);
    if (offset > bmp.size() || bmp.size() - offset < rowSize * (size_t)h) return 0;
    size_t maskRow = (((size_t)w + 31) / 32) * 4;
    Bytes header(bmp.begin() + 14, bmp.begin() + 54);
    Bytes doubled;
    Put32(&doubled, (uint32_t)(2 * h));
    memcpy(&header[8], doubled.data(), 4);
    Bytes sizeImage;
    Put32(&sizeImage, (uint32_t)((rowSize + maskRow) * (size_t)h));
    memcpy(&header[20], sizeImage.data(), 4);
    image->assign(header.begin(), header.end());
    image->insert(image->end(), bmp.begin() + (long)offset, bmp.begin() + (long)(offset + rowSize * (size_t)h));
    image->insert(image->end(), maskRow * (size_t)h, 0);
    *width = w, *height = h, *bits = depth;
    return 1;
}

static int WriteIcon(const std::string& path, const std::vector<Bytes>& bmps)
{
    std::vector<Bytes> images(bmps.size());
    Bytes file;
    Put16(&file, 0);
    Put16(&file, 1);  // an icon
    Put16(&file, (uint32_t)bmps.size());
    uint32_t offset = 6 + 16 * (uint32_t)bmps.size();
    for (size_t i = 0; i < bmps.size(); ++i) {
        int w = 0, h = 0, bits = 0;
        if (!IconImage(bmps[i], &images[i], &w, &h, &bits)) return 0;
        file.push_back((unsigned char)(w == 256 ? 0 : w));
        file.push_back((unsigned char)(h == 256 ? 0 : h));
        file.push_back(0);  // no palette
        file.push_back(0);
        Put16(&file, 1);
        Put16(&file, (uint32_t)bits);
        Put32(&file, (uint32_t)images[i].size());
        Put32(&file, offset);
        offset += (uint32_t)images[i].size();
    }
    for (const Bytes& image : images) file.insert(file.end(), image.begin(), image.end());
    FILE* out = fopen(path.c_str(), "wb");
    if (!out) return 0;
    int ok = fwrite(file.data(), 1, file.size(), out) == file.size();
    return fclose(out) == 0 && ok;
}

// A resource-script string: quotes doubled, control characters escaped.
static std::string Quoted(const char* text)
{
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        if (*p == '"') out += "\"\"";
        else if (*p == '\r') out += "\\r";
        else if (*p == '\n') out += "\\n";
        else if (*p == '\\') out += "\\\\";
        else out += *p;
    }
    return out + "\"";
}

static const char* ClassName(int controlClass)
{
    switch (controlClass) {
    case DIALOG_CLASS_BUTTON: return "\"Button\"";
    case DIALOG_CLASS_EDIT: return "\"Edit\"";
    default: return "\"Static\"";
    }
}

// A picture control names its bitmap by resource id: an ordinal, not text.
static std::string ControlText(const DialogControl& control)
{
    if (control.controlClass == DIALOG_CLASS_STATIC && (control.style & SS_TYPEMASK) == SS_BITMAP)
        return control.text;
    return Quoted(control.text);
}

static void WriteDialog(FILE* out, const DialogTemplate& dialog)
{
    fprintf(out, "%d DIALOG 0, 0, %d, %d\nSTYLE 0x%08lX\nCAPTION %s\nFONT %d, %s\nBEGIN\n", dialog.id,
            dialog.cx, dialog.cy, (unsigned long)dialog.style, Quoted(dialog.caption).c_str(), dialog.pointSize,
            Quoted(dialog.fontName).c_str());
    for (int i = 0; i < dialog.controlCount; ++i) {
        const DialogControl& c = dialog.controls[i];
        fprintf(out, "    CONTROL %s, %d, %s, 0x%08lX, %d, %d, %d, %d\n", ControlText(c).c_str(), c.id,
                ClassName(c.controlClass), (unsigned long)c.style, c.x, c.y, c.cx, c.cy);
    }
    fprintf(out, "END\n\n");
}

// The version block of one program: its file name and what it is.
static void WriteVersion(FILE* out, const char* version, const char* program, const char* description)
{
    int major = 0, minor = 0, patch = 0;
    sscanf(version, "%d.%d.%d", &major, &minor, &patch);
    fprintf(out,
            "1 VERSIONINFO\nFILEVERSION %d,%d,%d,0\nPRODUCTVERSION %d,%d,%d,0\nFILEOS 0x40004\nFILETYPE 1\n"
            "BEGIN\n    BLOCK \"StringFileInfo\"\n    BEGIN\n        BLOCK \"040904B0\"\n        BEGIN\n"
            "            VALUE \"CompanyName\", \"The Lumivex developers\"\n"
            "            VALUE \"FileDescription\", \"%s\"\n"
            "            VALUE \"FileVersion\", \"%s\"\n"
            "            VALUE \"InternalName\", \"%s\"\n"
            "            VALUE \"OriginalFilename\", \"%s.exe\"\n"
            "            VALUE \"ProductName\", \"Lumivex\"\n"
            "            VALUE \"ProductVersion\", \"%s\"\n"
            "        END\n    END\n    BLOCK \"VarFileInfo\"\n    BEGIN\n"
            "        VALUE \"Translation\", 0x409, 1200\n    END\nEND\n\n",
            major, minor, patch, major, minor, patch, description, version, program, program, version);
}

int main(int argc, char** argv)
{
    if (argc < 6) {
        fprintf(stderr, "usage: make_resource_script OUT_DIR VERSION MANIFEST LOGO_BMP ICON_BMP...\n");
        return 2;
    }
    std::string folder = argv[1];
    std::vector<Bytes> icons;
    for (int i = 5; i < argc; ++i) {
        icons.emplace_back();
        if (!ReadFile(argv[i], &icons.back())) {
            fprintf(stderr, "make_resource_script: cannot read %s\n", argv[i]);
            return 1;
        }
    }
    std::string icon = folder + "/lumivex.ico";
    if (!WriteIcon(icon, icons)) {
        fprintf(stderr, "make_resource_script: the icon pictures must be uncompressed 24- or 32-bit BMPs\n");
        return 1;
    }
    // lumivex.exe: the dialogs, the icon, the About logo, the manifest, the version.
    std::string script = folder + "/lumivex.rc";
    FILE* out = fopen(script.c_str(), "w");
    if (!out) return 1;
    fprintf(out, "// Written by make_resource_script from resources/: do not edit.\n\n");
    int count = 0;
    const DialogTemplate* dialogs = ProgramDialogs(&count);
    for (int i = 0; i < count; ++i) WriteDialog(out, dialogs[i]);
    fprintf(out, "%d ICON %s\n", IDI_OUTPUT_ICON, Quoted(icon.c_str()).c_str());
    fprintf(out, "%d BITMAP %s\n", IDB_ABOUT_LOGO, Quoted(argv[4]).c_str());
    fprintf(out, "1 24 %s\n\n", Quoted(argv[3]).c_str());  // RT_MANIFEST for the program itself
    WriteVersion(out, argv[2], "lumivex", "Lumivex sphere-map generator");
    if (fclose(out) != 0) return 1;
    // lumivex-cli.exe: the same icon, manifest (its UTF-8 code page and long
    // paths are the CLI's too) and version, no dialogs.
    script = folder + "/lumivex-cli.rc";
    out = fopen(script.c_str(), "w");
    if (!out) return 1;
    fprintf(out, "// Written by make_resource_script from resources/: do not edit.\n\n");
    fprintf(out, "%d ICON %s\n", IDI_OUTPUT_ICON, Quoted(icon.c_str()).c_str());
    fprintf(out, "1 24 %s\n\n", Quoted(argv[3]).c_str());
    WriteVersion(out, argv[2], "lumivex-cli", "Lumivex sphere-map generator, command line");
    return fclose(out) == 0 ? 0 : 1;
}
