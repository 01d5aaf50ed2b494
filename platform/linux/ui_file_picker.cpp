// The open-file and save-file pickers on GTK's chooser where GTK is
// installed, FLTK's own chooser elsewhere. The checks the common dialog makes
// before it accepts a name (file and path must exist, overwrite question,
// default extension) are made here, with the program's own message boxes, so
// both choosers behave alike.
#include <FL/Fl.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Window.H>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/linux/gtk_file_chooser.h"
#include "platform/linux/ui_dialog.h"
#include "platform/linux/ui_internal.h"
#include "platform/linux/ui_picker_extension.h"

enum { CDERR_INITIALIZATION = 0x0002, CDERR_DIALOGFAILURE = 0xFFFF };

static DWORD lastPickerError;

DWORD CommDlgExtendedError(void)
{
    return lastPickerError;
}

static std::string CurrentFolder(void)
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

static int IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

static int IsFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

static std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

static std::string NameOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The caller's text, read no further than its buffer even when unterminated.
static std::string BoundedText(const char* text, DWORD capacity)
{
    if (!text) return std::string();
    size_t length = 0;
    while (length < capacity && text[length]) ++length;
    return std::string(text, length);
}

// A description as FLTK's chooser can show it: it adds the pattern in
// parentheses itself and reads '(', '/', '&', tabs and backslashes as markup.
static std::string FilterName(const char* description)
{
    std::string name(description);
    size_t open = name.rfind('(');
    if (!name.empty() && name.back() == ')' && open != std::string::npos) name.erase(open);
    for (char& c : name) {
        if (strchr("()/\\&|\t\r\n", c)) c = ' ';
    }
    while (!name.empty() && (name[0] == '_' || name[0] == ' ')) name.erase(0, 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name + " ";
}

// "*.bmp;*.tga" becomes "*.{bmp,tga}" (or "{a*,*.b}" for other shapes);
// "*.*" matches every name, as on Windows.
static std::string FilterPattern(const char* patterns)
{
    std::string whole, extensions, piece;
    int count = 0, allExtensions = 1;
    for (const char* p = patterns;; ++p) {
        if (*p == ';' || *p == 0) {
            if (piece == "*.*") piece = "*";
            if (!piece.empty()) {
                if (count) {
                    whole += ',';
                    extensions += ',';
                }
                whole += piece;
                extensions.append(piece, piece.size() > 2 ? 2 : 0, std::string::npos);
                if (piece.compare(0, 2, "*.") != 0 || piece.size() < 3) allExtensions = 0;
                ++count;
            }
            piece.clear();
            if (*p == 0) break;
        } else if (!strchr("{},|\\\t\r\n ", *p)) {
            piece += *p;
        }
    }
    if (count == 0) return "*";
    if (count == 1) return whole;
    return allExtensions ? "*.{" + extensions + "}" : "{" + whole + "}";
}

std::string UiPickerFilter(const char* list, int* entries)
{
    std::string out;
    *entries = 0;
    for (const char* p = list; p && *p;) {
        const char* description = p;
        const char* patterns = description + strlen(description) + 1;
        if (!*patterns) break;
        if (*entries) out += '\n';
        out += FilterName(description);
        out += '\t';
        out += FilterPattern(patterns);
        ++*entries;
        p = patterns + strlen(patterns) + 1;
    }
    return out;
}

static std::string InitialFolder(const OPENFILENAMEA* ofn, const std::string& fileText)
{
    if (fileText.find('/') != std::string::npos && IsFolder(FolderOf(fileText)))
        return FolderOf(fileText);
    if (ofn->lpstrInitialDir && ofn->lpstrInitialDir[0] && IsFolder(ofn->lpstrInitialDir))
        return ofn->lpstrInitialDir;
    return CurrentFolder();
}

static const char* PickerTitle(const OPENFILENAMEA* ofn, int save)
{
    return ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
}

static void SetupChooser(Fl_Native_File_Chooser* chooser, const OPENFILENAMEA* ofn, int save, int selected)
{
    chooser->type(save ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE
                       : Fl_Native_File_Chooser::BROWSE_FILE);
    chooser->options(Fl_Native_File_Chooser::NO_OPTIONS);
    chooser->title(PickerTitle(ofn, save));
    int entries = 0;
    std::string filter = UiPickerFilter(ofn->lpstrFilter, &entries);
    if (entries > 0) {
        chooser->filter(filter.c_str());
        chooser->filter_value(selected >= 0 && selected < entries ? selected : 0);
    }
}

// The chosen name made whole: absolute, with an extension added to a name
// that has none: the selected filter's, else the default one.
static std::string CompletePath(const char* chosen, const std::string& folder,
                                const OPENFILENAMEA* ofn, int save, int filter)
{
    std::string path = chosen[0] == '/' ? std::string(chosen) : folder + "/" + chosen;
    std::string name = NameOf(path);
    std::string extension = save ? UiAddedExtension(ofn->lpstrFilter, filter, ofn->lpstrDefExt) : "";
    if (!extension.empty() && !name.empty() && name.find('.') == std::string::npos)
        path += "." + extension;
    return path;
}

static void Refuse(const OPENFILENAMEA* ofn, int save, const std::string& text)
{
    MessageBoxA(ofn->hwndOwner, text.c_str(), PickerTitle(ofn, save), MB_OK | MB_ICONWARNING);
}

// 1 when the common dialog would take the name; otherwise it says why and
// the chooser opens again.
static int AcceptPath(const std::string& path, const OPENFILENAMEA* ofn, int save)
{
    if (NameOf(path).empty() || IsFolder(path)) return 0;
    if ((ofn->Flags & OFN_PATHMUSTEXIST) && !IsFolder(FolderOf(path))) {
        Refuse(ofn, save, path + "\nPath does not exist.\nCheck the path and try again.");
        return 0;
    }
    if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) && !IsFile(path)) {
        Refuse(ofn, save, path + "\nFile not found.\nCheck the file name and try again.");
        return 0;
    }
    if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && IsFile(path)) {
        std::string question = NameOf(path) + " already exists.\nDo you want to replace it?";
        return MessageBoxA(ofn->hwndOwner, question.c_str(), "Confirm Save As",
                           MB_YESNO | MB_ICONWARNING) == IDYES;
    }
    return 1;
}

// FLTK's own chooser shows the preset as a whole path, all of it selected,
// and mangles a bare name typed over it. Selecting only the name, as the
// common dialog's name box offers it, makes typing a name replace the name.
static const char* chooserTitle;
static int selectTurns;

static Fl_File_Input* FindFileInput(Fl_Group* group)
{
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* child = group->child(i);
        Fl_File_Input* input = dynamic_cast<Fl_File_Input*>(child);
        if (input) return input;
        Fl_Group* inner = child->as_group();
        if (inner && (input = FindFileInput(inner))) return input;
    }
    return 0;
}

static void SelectPresetName(void*)
{
    for (Fl_Window* window = Fl::first_window(); window; window = Fl::next_window(window)) {
        if (!window->label() || strcmp(window->label(), chooserTitle) != 0) continue;
        Fl_File_Input* field = FindFileInput(window);
        if (!field) return;
        const char* text = field->value();
        const char* slash = text ? strrchr(text, '/') : 0;
        if (slash && slash[1]) field->position(field->size(), (int)(slash + 1 - text));
        return;
    }
    if (++selectTurns < 50) Fl::repeat_timeout(0.02, SelectPresetName);
}

// The filter list as GTK takes it: the descriptions as written, the
// patterns one by one.
static std::vector<GtkChooserFilter> GtkFilters(const char* list)
{
    std::vector<GtkChooserFilter> filters;
    for (const char* p = list; p && *p;) {
        const char* patterns = p + strlen(p) + 1;
        if (!*patterns) break;
        GtkChooserFilter filter;
        filter.name = p;
        std::string piece;
        for (const char* c = patterns;; ++c) {
            if (*c == ';' || *c == 0) {
                if (!piece.empty()) filter.patterns.push_back(piece);
                piece.clear();
                if (*c == 0) break;
            } else if (*c != ' ') {
                piece += *c;
            }
        }
        filters.push_back(filter);
        p = patterns + strlen(patterns) + 1;
    }
    return filters;
}

static Window OwnerXid(HWND owner)
{
    UiWindow* record = AsUiWindow(UiTopLevelOf(owner));
    Fl_Window* window = record && record->widget ? record->widget->as_window() : nullptr;
    return window && window->shown() ? fl_xid(window) : 0;
}

// GTK's chooser, unless it cannot be had (or FLTK is told not to use it):
// then FLTK's own. 1 chosen, 0 cancelled, -1 failed. *filter is the filter
// selected at first and, once chosen, the one selected then (0-based).
static int ShowChooser(const OPENFILENAMEA* ofn, int save, const std::string& folder,
                       const std::string& name, std::string* chosen, int* filter)
{
    if (Fl::option(Fl::OPTION_FNFC_USES_GTK)) {
        GtkChooserRequest request;
        request.save = save;
        request.title = PickerTitle(ofn, save);
        request.folder = folder;
        request.name = name;
        request.filters = GtkFilters(ofn->lpstrFilter);
        request.filterIndex = *filter;
        request.owner = OwnerXid(ofn->hwndOwner);
        int shown = GtkChooseFile(&request, chosen, filter);
        if (shown != GTK_CHOOSER_UNAVAILABLE) return shown == GTK_CHOOSER_CHOSEN ? 1 : shown;
    }
    Fl::option(Fl::OPTION_FNFC_USES_GTK, false);  // FLTK would try the same GTK again
    Fl_Native_File_Chooser chooser;
    SetupChooser(&chooser, ofn, save, *filter);
    chooser.directory(folder.c_str());
    chooser.preset_file(name.empty() ? 0 : name.c_str());
    chooserTitle = chooser.title();
    selectTurns = 0;
    if (!name.empty()) Fl::add_timeout(0.0, SelectPresetName);
    int shown = chooser.show();
    Fl::remove_timeout(SelectPresetName);
    if (shown != 0) return shown == 1 ? 0 : -1;
    const char* picked = chooser.filename();
    if (!picked || !picked[0]) return 0;
    *chosen = picked;
    *filter = chooser.filter_value();
    return 1;
}

// Runs the chooser until it is cancelled or gives a name AcceptPath takes.
// The chooser opens in `folder`, which is then the current directory, so a
// preset plain name is offered there by either back-end.
static int ChoosePath(const OPENFILENAMEA* ofn, int save, std::string folder, std::string name,
                      std::string* path, int* filter)
{
    for (;;) {
        if (chdir(folder.c_str()) != 0) return -1;
        std::string chosen;
        int shown = ShowChooser(ofn, save, folder, name, &chosen, filter);
        if (shown != 1) return shown;
        *path = CompletePath(chosen.c_str(), folder, ofn, save, *filter);
        if (AcceptPath(*path, ofn, save)) return 1;
        folder = FolderOf(*path);
        name = NameOf(*path);
    }
}

// Copies the result into the caller's record; FNERR_BUFFERTOOSMALL when the
// path or the name does not fit, as the caller must not get a cut path.
static int DeliverPath(OPENFILENAMEA* ofn, const std::string& path)
{
    std::string name = NameOf(path);
    if (path.size() + 1 > ofn->nMaxFile ||
        (ofn->lpstrFileTitle && ofn->nMaxFileTitle && name.size() + 1 > ofn->nMaxFileTitle)) {
        lastPickerError = FNERR_BUFFERTOOSMALL;
        return 0;
    }
    memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle)
        memcpy(ofn->lpstrFileTitle, name.c_str(), name.size() + 1);
    size_t nameOffset = path.size() - name.size();
    size_t dot = name.rfind('.');
    ofn->nFileOffset = (WORD)(nameOffset <= 0xFFFF ? nameOffset : 0);
    size_t extension = dot == std::string::npos ? path.size() : nameOffset + dot + 1;
    ofn->nFileExtension = (WORD)(extension <= 0xFFFF ? extension : 0);
    return 1;
}

static void ReturnToFolder(const std::string& folder)
{
    if (chdir(folder.c_str()) != 0) {
        // The folder has gone meanwhile; the directory stays where the chooser left it.
    }
}

static BOOL RunPicker(OPENFILENAMEA* ofn, int save)
{
    lastPickerError = 0;
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0 || !UiOpenDisplay()) {
        lastPickerError = CDERR_INITIALIZATION;
        return FALSE;
    }
    std::string fileText = BoundedText(ofn->lpstrFile, ofn->nMaxFile);
    std::string startFolder = CurrentFolder();
    std::string path;
    UiEnableDialog(ofn->hwndOwner, 0);
    int entries = 0;
    UiPickerFilter(ofn->lpstrFilter, &entries);
    // As the common dialog: an index past the list selects the first entry,
    // and the one selected at the end is handed back.
    int filter = ofn->nFilterIndex > 0 && (int)ofn->nFilterIndex <= entries ? (int)ofn->nFilterIndex - 1 : 0;
    int chosen = ChoosePath(ofn, save, InitialFolder(ofn, fileText), NameOf(fileText), &path, &filter);
    int delivered = chosen == 1 && DeliverPath(ofn, path);
    if (delivered && entries > 0) ofn->nFilterIndex = (DWORD)filter + 1;
    if (chosen < 0) lastPickerError = CDERR_DIALOGFAILURE;
    // Success leaves the current directory at the chosen file's folder.
    if (!delivered || chdir(FolderOf(path).c_str()) != 0) ReturnToFolder(startFolder);
    UiEnableDialog(ofn->hwndOwner, 1);
    UiWindow* owner = AsUiWindow(UiTopLevelOf(ofn->hwndOwner));
    if (owner && owner->widget && owner->widget->as_window())
        UiFocusWindow(owner->widget->as_window());
    return delivered ? TRUE : FALSE;
}

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn)
{
    return RunPicker(ofn, 0);
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn)
{
    return RunPicker(ofn, 1);
}
