// Runs the template dialogs and the file pickers on a real X server while a
// driver script types and clicks with xdotool, and checks what the dialog
// procedure and the callers see. One case per run: dialog_probe CASE OUTDIR.
#include <FL/Fl.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/linux/ui_dialog.h"
#include "platform/linux/ui_picker_extension.h"
#include "platform/linux/ui_windows.h"
#include "platform/resources.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

// Each run picks one case by name, starts a modal dialog or file picker, and compares the
// commands, texts and results with a table. For cases with user input, a shell script is started
// as a separate process before the blocking call, finds the window by its title and sends keys and
// clicks; its exit status is collected afterwards. Dialog procedures record what they see in seen
// and widthText, and every failed CHECK adds to failures, which decides the exit code. The text,
// close box and filter cases need no script.
extern char** environ;

// CHECK counts and carries on, so one run can report several failures.
static int failures;
// When empty, no screenshots are taken and the picker folders are made under /tmp.
static std::string outDir;

#define CHECK(cond)                                                                   \
    do {                                                                              \
        if (!(cond)) {                                                                \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                               \
        }                                                                             \
    } while (0)

// Shell helpers every driver script starts with; each wait is bounded.
static const char driverPrelude[] =
    "set -eu\n"
    "find_window() { timeout 10 xdotool search --sync --onlyvisible --name \"$1\" | head -n1; }\n"
    "focus() { timeout 10 xdotool windowfocus --sync \"$1\"; }\n"
    "gone() { for _ in $(seq 1000); do\n"
    "  xdotool search --onlyvisible --name \"$1\" >/dev/null 2>&1 || return 0; sleep 0.01; done;\n"
    "  return 1; }\n"
    "focused_is() { for _ in $(seq 1000); do\n"
    "  [ \"$(xdotool getwindowfocus)\" = \"$1\" ] && return 0; sleep 0.01; done; return 1; }\n";

// Returns at once with the child running, because the caller goes on to block in a modal dialog.
// The prelude's "set -eu" ends the script at a failing plain command, which later shows in its
// exit status. A failed spawn gives 0, which FinishDriver reports as a failure.
static pid_t StartDriver(const char* script)
{
    std::string text = std::string(driverPrelude) + script;
    const char* argv[] = {"/bin/sh", "-c", text.c_str(), 0};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", 0, 0, (char**)argv, environ) != 0) return 0;
    return pid;
}

// Waits for the script to end and gives 1 for a normal exit with status 0. A script killed by a
// signal counts as failed.
static int FinishDriver(pid_t pid)
{
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return 0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gives null when the handle has no record, the record has no widget, or the widget is not a
// window.
static Fl_Window* WindowOf(HWND dialog)
{
    UiWindow* record = AsUiWindow(dialog);
    return record && record->widget ? record->widget->as_window() : 0;
}

// Lets the server and the toolkit finish drawing, then shoots the screen.
static void Screenshot(const char* name)
{
    for (int i = 0; i < 4; ++i) {
        XSync(fl_display, False);
        Fl::check();
    }
    Fl::flush();
    // xwd is a client of its own and captures what the server has drawn, so requests still
    // buffered on this connection must be carried out first.
    XSync(fl_display, False);
    std::string command = "xwd -root -silent | /usr/bin/convert xwd:- '" + outDir + "/" + name + "'";
    CHECK(system(command.c_str()) == 0);
}

// What a window manager sends when the close box is clicked.
static void SendCloseRequest(HWND dialog)
{
    Fl_Window* window = WindowOf(dialog);
    // A window that is not shown has no X window to address.
    if (!window || !window->shown()) return;
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = fl_xid(window);
    event.xclient.message_type = XInternAtom(fl_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(fl_display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(fl_display, fl_xid(window), False, NoEventMask, &event);
    // The request is pushed out without waiting for a reply; the dialog's own loop receives the
    // event later, after the calling procedure has returned.
    XFlush(fl_display);
}

// Gives each case the same starting point. The keyboard cases rely on it: the width edit 1001
// holds "512", and box 1011 starts checked, so its first toggle clears it.
static void FillLikeTheProgram(HWND dialog)
{
    SetDlgItemTextA(dialog, 1001, "512");
    SetDlgItemTextA(dialog, 1002, "512");
    SetDlgItemTextA(dialog, 1010, "150");
    SetDlgItemTextA(dialog, 1009, "/home/user/lumivex/Untitled.bmp");
    for (int id = 1003; id <= 1008; ++id) SetDlgItemTextA(dialog, id, "Untitled");
    SendDlgItemMessageA(dialog, 1011, BM_SETCHECK, BST_CHECKED, 0);
}

// ---- Control text and state, read back through the dialog calls ----------

static void CheckTexts(HWND dialog)
{
    char buffer[300];
    std::string longPath(300, 'p');
    longPath[0] = '/';
    // The path has 300 characters, so a size of 256 must give 255 of them and the closing zero.
    CHECK(SetDlgItemTextA(dialog, 1009, longPath.c_str()));
    CHECK(GetDlgItemTextA(dialog, 1009, buffer, 256) == 255);  // cut to the buffer
    CHECK(strlen(buffer) == 255 && memcmp(buffer, longPath.c_str(), 255) == 0);

    struct { int id; const char* text; int size; const char* expected; } cases[] = {
        {1001, "12345", 128, "12345"},
        {1001, "12345", 4, "123"},             // three characters and the zero
        {1001, "12345", 1, ""},                // room for the zero only
        {1002, "", 128, ""},                   // empty reads as length 0
        {1003, "/a b/c@d&e.tga", 256, "/a b/c@d&e.tga"},
        {11, "Ab@out", 128, "Ab@out"},         // a button's caption, markup-free
    };
    for (const auto& c : cases) {
        // The buffer is filled with "x" first, so a missing closing zero or a result left
        // unwritten would fail the comparisons.
        memset(buffer, 'x', sizeof buffer);
        CHECK(SetDlgItemTextA(dialog, c.id, c.text));
        UINT length = GetDlgItemTextA(dialog, c.id, buffer, c.size);
        CHECK(length == strlen(c.expected));
        CHECK(strcmp(buffer, c.expected) == 0);
    }
    // No control answers to 4242: setting its text must fail, and reading it must return 0 and
    // still leave an empty string in the buffer.
    CHECK(!SetDlgItemTextA(dialog, 4242, "x"));
    buffer[0] = 'x';
    CHECK(GetDlgItemTextA(dialog, 4242, buffer, 8) == 0 && buffer[0] == 0);
    // Puts the caption back after the table changed it to "Ab@out", before the dialog is
    // photographed.
    SetDlgItemTextA(dialog, 11, "About");
}

static void CheckCheckBox(HWND dialog)
{
    SendDlgItemMessageA(dialog, 1011, BM_SETCHECK, BST_CHECKED, 0);
    // The lowest bit of the state is the check mark; masking ignores the other bits, such as
    // focus.
    CHECK((SendDlgItemMessageA(dialog, 1011, BM_GETSTATE, 0, 0) & 1) == 1);
    SendDlgItemMessageA(dialog, 1011, BM_SETCHECK, BST_UNCHECKED, 0);
    CHECK((SendDlgItemMessageA(dialog, 1011, BM_GETSTATE, 0, 0) & 1) == 0);
    CHECK(SendDlgItemMessageA(dialog, 4242, BM_GETSTATE, 0, 0) == 0);
}

static INT_PTR CALLBACK TextDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        CHECK(lParam == 1234);
        // The checks are posted so that they run from the dialog's own loop, after WM_INITDIALOG
        // has returned.
        UiPostMessage(dialog, WM_USER, 0, 0);
        return TRUE;
    }
    if (message == WM_USER) {
        CheckTexts(dialog);
        CheckCheckBox(dialog);
        FillLikeTheProgram(dialog);
        if (!outDir.empty()) Screenshot("main_dialog_101.png");
        // RunTextCase expects this 77 back from DialogBoxParamA, which shows that the result
        // travels through unchanged.
        CHECK(EndDialog(dialog, 77));
        return TRUE;
    }
    return FALSE;
}

static void RunTextCase(void)
{
    INT_PTR result = DialogBoxParamA(0, MAKEINTRESOURCEA(IDD_MAIN_DIALOG), GetDesktopWindow(),
                                     TextDialogProc, 1234);
    CHECK(result == 77);
    // A template that does not exist must give -1 without a dialog being run.
    CHECK(DialogBoxParamA(0, MAKEINTRESOURCEA(999), GetDesktopWindow(), TextDialogProc, 0) == -1);
}

// ---- Keyboard, mouse and close box, as a user drives them -----------------

enum { ABOUT_RESULT_BASE = 5000, CHECKBOX_SET = 6001, CHECKBOX_CLEAR = 6000 };

// Results share the list with command ids: an About box ended with 2 is stored as 5002, and the
// check box command is followed by 6001 or 6000 for its new state.
static std::vector<int> seen;  // commands in order, with the notes above
static std::string widthText;

static INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        // Posted so that the screenshot is taken from the running loop instead of during
        // initialisation.
        UiPostMessage(dialog, WM_USER, 0, 0);
        return TRUE;
    }
    if (message == WM_USER) {
        if (!outDir.empty()) Screenshot("about_box_102.png");
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == 1 || LOWORD(wParam) == 2)) {
        // The whole wParam becomes the result, so Enter on the button is expected to give 1 and
        // Escape 2, with nothing in the high word.
        EndDialog(dialog, wParam);
        return TRUE;
    }
    return FALSE;
}

// Destroyed instead of ended: the loop must stop and the owner come back.
static INT_PTR CALLBACK DestroyedAboutProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) UiPostMessage(dialog, WM_USER, 0, 0);
    // EndDialog is not called here, and the about_destroyed case expects DialogBoxParamA to return
    // 0, stored as 5000.
    if (message == WM_USER) CHECK(DestroyWindow(dialog));
    return message == WM_INITDIALOG || message == WM_USER;
}

// The creation parameter chooses who drives the dialog: 0 leaves it to the script, and anything
// else makes it send itself a close request once its loop runs.
static INT_PTR CALLBACK KeysDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        FillLikeTheProgram(dialog);
        if (lParam) UiPostMessage(dialog, WM_USER, 0, 0);
        return TRUE;
    }
    if (message == WM_USER) {
        SendCloseRequest(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    // Stored before the command is handled, so the id of an About command precedes the result of
    // the box it opens.
    seen.push_back(id);
    char text[128];
    switch (id) {
    case 1000:
        // Read before EndDialog, while the edit control is certain to exist.
        GetDlgItemTextA(dialog, 1001, text, sizeof text);
        widthText = text;
        EndDialog(dialog, id);
        break;
    // Quit, Escape and the close box all arrive as command 2.
    case 2:
        EndDialog(dialog, id);
        break;
    case 1011:
        // The state is read after the toggle, so the first click on the initially checked box
        // records CHECKBOX_CLEAR.
        seen.push_back((SendDlgItemMessageA(dialog, 1011, BM_GETSTATE, 0, 0) & 1) ? CHECKBOX_SET
                                                                                  : CHECKBOX_CLEAR);
        break;
    case 3:
        seen.push_back(ABOUT_RESULT_BASE + (int)DialogBoxParamA(0, MAKEINTRESOURCEA(IDD_ABOUT_BOX),
                                                                dialog, DestroyedAboutProc, 0));
        break;
    case 11:
        // This blocks until the About box ends. The about_modal script clicks on Quit in the
        // meantime, and its expected list has no 2 between 11 and 5001, so a disabled owner must
        // ignore the click.
        seen.push_back(ABOUT_RESULT_BASE + (int)DialogBoxParamA(0, MAKEINTRESOURCEA(IDD_ABOUT_BOX),
                                                                dialog, AboutProc, 0));
        break;
    }
    return TRUE;
}

// The last value in expected is also compared with the dialog's result, so the list must not be
// empty and must end with the command that closes the main dialog.
struct KeysCase {
    const char* name;
    const char* script;  // after main=$(find_window ...)
    std::vector<int> expected;
    const char* width;   // text of the width edit at Generate, or null
};

// Focus starts on "Generate"; Tab runs Quit, Autoload, About, width,
// tesselation, height, "Fill corners" in template order.
static const KeysCase keysCases[] = {
    {"enter", "focus $main; xdotool key Return", {1000}, "512"},
    {"escape", "focus $main; xdotool key Escape", {2}, 0},
    {"enter_on_quit", "focus $main; xdotool key Tab Return", {2}, 0},
    {"typed_width", "focus $main; xdotool key Tab Tab Tab Tab; xdotool type --delay 5 1234;"
                    " xdotool key Return", {1000}, "1234"},
    {"checkbox_keys", "focus $main; xdotool key Tab Tab Tab Tab Tab Tab Tab space Return",
     {1011, CHECKBOX_CLEAR, 1000}, "512"},
    {"mouse", "xdotool mousemove --window $main 160 78 click 1;"
              " xdotool mousemove --window $main 337 60 click 1", {1011, CHECKBOX_CLEAR, 2}, 0},
    {"about_modal",
     "focus $main; xdotool key Tab Tab Tab Return; about=$(find_window '^About$'); focus $about;"
     " xdotool mousemove --window $main 337 60 click 1; focus $about; xdotool key Return;"
     " gone '^About$'; focused_is $main; xdotool key Escape",
     {11, ABOUT_RESULT_BASE + 1, 2}, 0},
    {"about_escape",
     "focus $main; xdotool key Tab Tab Tab Return; about=$(find_window '^About$'); focus $about;"
     " xdotool key Escape; gone '^About$'; focused_is $main; xdotool key Return;"
     " about=$(find_window '^About$'); focus $about; xdotool key Return; gone '^About$';"
     " focused_is $main; xdotool key Escape",
     // The focus comes back to "About", so Enter opens the box again.
     {11, ABOUT_RESULT_BASE + 2, 11, ABOUT_RESULT_BASE + 1, 2}, 0},
    {"about_destroyed",
     "focus $main; xdotool key Tab Tab Return; gone '^About$'; focused_is $main;"
     " xdotool key Escape", {3, ABOUT_RESULT_BASE, 2}, 0},
};

// Returns 1 once the name is found, whether or not its checks pass, and 0 otherwise, so that main
// can go on to search the picker cases.
static int RunKeysCase(const char* name)
{
    for (const KeysCase& c : keysCases) {
        if (strcmp(c.name, name) != 0) continue;
        std::string script = std::string("main=$(find_window '^Lumivex Generator')\n") + c.script;
        // Started before the dialog because DialogBoxParamA does not return until the dialog ends.
        // The script's window search waits for the title to appear, for at most ten seconds.
        pid_t driver = StartDriver(script.c_str());
        CHECK(driver > 0);
        INT_PTR result = DialogBoxParamA(0, MAKEINTRESOURCEA(IDD_MAIN_DIALOG), GetDesktopWindow(),
                                         KeysDialogProc, 0);
        CHECK(FinishDriver(driver));
        // In checkbox_keys, seven Tabs reach the check box, space adds 1011 and 6000, and Return
        // then presses Generate, adding 1000. That is the expected list, and 1000 is the result.
        CHECK(seen == c.expected);
        CHECK(result == c.expected.back());
        if (c.width) CHECK(widthText == c.width);
        for (int id : seen) fprintf(stderr, "command %d\n", id);
        return 1;
    }
    return 0;
}

// No script is needed: the nonzero parameter makes KeysDialogProc send the close request. The
// dialog must answer as it does to Quit, with a single command 2.
static void RunCloseBoxCase(void)
{
    INT_PTR result = DialogBoxParamA(0, MAKEINTRESOURCEA(IDD_MAIN_DIALOG), GetDesktopWindow(),
                                     KeysDialogProc, 1);
    CHECK(result == 2);
    CHECK(seen == std::vector<int>{2});
}

// ---- File pickers through FLTK's own chooser --------------------------------

static const char openFilter[] =
    "Supported files (*.bmp,*.tga,*.pcx,*.psd,*.dds,*.ppm,*.pgm,*.pbm)\0"
    "*.bmp;*.tga;*.pcx;*.psd;*.dds;*.ppm;*.pgm;*.pbm\0"
    "Bitmap files (*.bmp)\0*.bmp\0"
    "Targa files (*.tga)\0*.tga\0"
    "All files (*.*)\0*.*\0";
// Descriptions and patterns alternate, each closed by a zero. The literal's own final zero follows
// the last written one, and that empty string ends the list.
static const char saveFilter[] = "Bitmap files (*.bmp)\0*.bmp\0PNG files (*.png)\0*.png\0";

// Rows may leave out filterIndex, which is then 0 and selects the first filter. A negative
// fileSize asks RunPicker for a buffer too short for the chosen path.
struct PickerCase {
    const char* name;
    int save;
    int fileSize;        // 0: room for any path
    const char* script;  // after w=$(find_window '^Change File$'); focus $w
    int expectedResult;
    const char* chosenName;  // expected file name in the folder, when the pick succeeds
    DWORD expectedError;
    DWORD filterIndex;  // selected at first (1-based); 0 for the first
};

// The scripts type bare names, so the picks depend on the picker opening in the folder that
// RunPicker prepares. The two overwrite cases need exists.bmp to be there already.
static const PickerCase pickerCases[] = {
    {"open", 0, 0, "xdotool type --delay 2 face_TP.tga; xdotool key Return",
     1, "face_TP.tga", 0},
    {"open_cancel", 0, 0, "xdotool key Escape", 0, 0, 0},
    {"open_small_buffer", 0, -1,
     "xdotool type --delay 2 face_TP.tga; xdotool key Return", 0, 0,
     FNERR_BUFFERTOOSMALL},
    {"save_default_extension", 1, 0,
     "xdotool type --delay 2 out; xdotool key Return", 1, "out.bmp", 0},
    // The selected filter's extension goes before the default one.
    {"save_filter_extension", 1, 0,
     "xdotool type --delay 2 out3; xdotool key Return", 1, "out3.png", 0, 2},
    {"save_overwrite_yes", 1, 0,
     "xdotool type --delay 2 exists.bmp; xdotool key Return;"
     " q=$(find_window '^Confirm Save As$'); focus $q; xdotool key Return",
     1, "exists.bmp", 0},
    {"save_overwrite_no", 1, 0,
     "xdotool type --delay 2 exists.bmp; xdotool key Return;"
     " q=$(find_window '^Confirm Save As$'); focus $q; xdotool key Escape; gone '^Confirm Save';"
     " w=$(find_window '^Change File$'); focus $w; xdotool key Escape",
     0, 0, 0},
};

// Windows filter lists in the chooser's syntax: the description without its
// own pattern note (FLTK adds one) and free of menu markup, patterns joined.
static void RunFilterCase(void)
{
    // Patterns that all begin with "*." share that prefix outside the braces, while "a*;*.b" keeps
    // each pattern whole as "{a*,*.b}". "*.*" becomes "*", and "/" and "&" in a description turn
    // into spaces.
    struct { const char* list; const char* expected; int entries; } cases[] = {
        {openFilter,
         "Supported files \t*.{bmp,tga,pcx,psd,dds,ppm,pgm,pbm}\nBitmap files \t*.bmp\n"
         "Targa files \t*.tga\nAll files \t*", 4},
        {"Mixed\0a*;*.b\0", "Mixed \t{a*,*.b}", 1},
        {"Any (*.*)\0*.*;*.bmp\0", "Any \t{*,*.bmp}", 1},
        {"a/b&c_d\0*.x\0", "a b c_d \t*.x", 1},
        {"No pattern\0\0", "", 0},  // a description without pattern ends the list
        {"", "", 0},
    };
    for (const auto& c : cases) {
        // No row expects -1, so a count that was never written fails the check.
        int entries = -1;
        std::string filter = UiPickerFilter(c.list, &entries);
        CHECK(filter == c.expected);
        CHECK(entries == c.entries);
        if (filter != c.expected) fprintf(stderr, "got \"%s\"\n", filter.c_str());
    }
    int entries = -1;
    // A null list is accepted and behaves like an empty one.
    CHECK(UiPickerFilter(0, &entries).empty() && entries == 0);

    // The extension a save picker adds to a bare name, as the common dialog adds it.
    struct { const char* list; int index; const char* defaultExtension; const char* expected; } added[] = {
        {saveFilter, 1, "bmp", "png"},
        {saveFilter, 0, "bmp", "bmp"},
        {"JPEG\0*.jpg;*.jpeg\0", 0, "bmp", "jpg"},  // the first pattern's
        {openFilter, 3, "bmp", "bmp"},               // "*.*" names no extension
        {"Odd\0*.b?p\0", 0, "bmp", "bmp"},
        {saveFilter, 5, "bmp", "bmp"},               // no such entry
        {saveFilter, 1, 0, ""},                      // no default extension: nothing is added
    };
    for (const auto& c : added) {
        // The index counts from 0 here, unlike nFilterIndex in the picker structure: with
        // saveFilter, 1 is the PNG entry and 0 the bitmap entry.
        std::string extension = UiAddedExtension(c.list, c.index, c.defaultExtension);
        CHECK(extension == c.expected);
        if (extension != c.expected) fprintf(stderr, "got \"%s\"\n", extension.c_str());
    }
}

// Makes a new folder for each picker run, so files saved or left by another run cannot affect it.
// An empty string means that it could not be created.
static std::string MakeFolder(void)
{
    std::string pattern = (outDir.empty() ? std::string("/tmp") : outDir) + "/pick.XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable copy with its
    // own closing zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (!mkdtemp(name.data())) return std::string();
    char real[PATH_MAX];
    // Symbolic links are resolved because RunPicker compares this path with getcwd, which reports
    // the real one.
    std::string folder = realpath(name.data(), real) ? real : name.data();
    const char* files[] = {"face_TP.tga", "exists.bmp", "notes.txt"};
    for (const char* file : files) {
        FILE* f = fopen((folder + "/" + file).c_str(), "wb");
        if (f) fclose(f);
    }
    return folder;
}

static std::string CurrentFolder(void)
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

static void RunPicker(const PickerCase& c)
{
    std::string folder = MakeFolder();
    CHECK(!folder.empty());
    // Starting from the root makes the directory change visible: a successful pick must move to
    // the folder, and a failed one must leave "/" in place.
    CHECK(chdir("/") == 0);
    // This text doubles as a marker: after a cancelled or failed pick it must still be "Untitled".
    char file[MAX_PATH] = "Untitled";
    char title[MAX_PATH] = "";
    // The structure keeps a pointer to these characters, so the string has to live until the
    // picker returns.
    std::string initial = folder + "/";
    OPENFILENAMEA ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.lpstrFilter = c.save ? saveFilter : openFilter;
    ofn.nFilterIndex = c.filterIndex ? c.filterIndex : 1;
    ofn.lpstrFile = file;
    // For a folder path of 20 characters the short size is 24, while "/face_TP.tga" brings the
    // path to 32 characters and the zero to 33, so the pick cannot fit.
    ofn.nMaxFile = c.fileSize < 0 ? (DWORD)folder.size() + 4 : MAX_PATH;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = initial.c_str();
    ofn.lpstrTitle = "Change File";
    ofn.lpstrDefExt = c.save ? "bmp" : 0;
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING |
                (c.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    std::string script = std::string("w=$(find_window '^Change File$'); focus $w; ") + c.script;
    pid_t driver = StartDriver(script.c_str());
    BOOL result = c.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    CHECK(FinishDriver(driver));
    CHECK(result == c.expectedResult);
    // Cancelling and a short buffer both make the picker return 0; the error code tells them
    // apart, being 0 for a cancel.
    CHECK(CommDlgExtendedError() == c.expectedError);
    if (c.chosenName) {
        std::string expected = folder + "/" + c.chosenName;
        CHECK(expected == file);
        CHECK(strcmp(title, c.chosenName) == 0);
        // The offset points just past the slash: with a folder of 20 characters the file name
        // starts at index 21.
        CHECK(ofn.nFileOffset == folder.size() + 1);
        CHECK(CurrentFolder() == folder);  // the current directory follows the pick
        CHECK(ofn.nFilterIndex == (c.filterIndex ? c.filterIndex : 1));  // the filter still selected
        fprintf(stderr, "picked %s\n", file);
    } else {
        CHECK(strcmp(file, "Untitled") == 0);
        CHECK(CurrentFolder() == "/");
    }
}

// Exits with 2 for bad usage or an unknown case, 1 for a missing display or any failed check, and
// 0 when all checks pass.
int main(int argc, char** argv)
{
    // Must come before any case runs, since the dialogs are created from templates looked up by
    // resource id.
    RegisterProgramResources();
    if (argc < 2) {
        fprintf(stderr, "usage: dialog_probe CASE [OUTDIR]\n");
        return 2;
    }
    outDir = argc > 2 ? argv[2] : "";
    // Creates the folder one level at a time: "out/a/b" makes "out", then "out/a", and then the
    // whole path when no slash is left. A level that already exists makes mkdir fail, which is
    // ignored.
    for (size_t slash = 1; !outDir.empty() && slash != std::string::npos;) {
        slash = outDir.find('/', slash + 1);
        mkdir(outDir.substr(0, slash).c_str(), 0755);
    }
    alarm(30);  // a dialog that never ends fails the case instead of hanging it
    if (!UiOpenDisplay()) {
        fprintf(stderr, "no X display\n");
        return 1;
    }
    // Under a bare X server the GTK chooser may not run; use FLTK's own.
    Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
    const char* name = argv[1];
    int known = 1;
    // The fixed names are tried first, then the keyboard table, and the picker table last, so a
    // picker case that reused an earlier name would not be reached.
    if (strcmp(name, "text") == 0) RunTextCase();
    else if (strcmp(name, "filters") == 0) RunFilterCase();
    else if (strcmp(name, "close_box") == 0) RunCloseBoxCase();
    else if (!RunKeysCase(name)) {
        known = 0;
        for (const PickerCase& c : pickerCases) {
            if (strcmp(c.name, name) == 0) {
                RunPicker(c);
                known = 1;
            }
        }
    }
    if (!known) {
        fprintf(stderr, "unknown case %s\n", name);
        return 2;
    }
    printf("%s: %s\n", name, failures ? "FAILED" : "passed");
    return failures ? 1 : 0;
}
