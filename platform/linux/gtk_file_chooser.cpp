// The GTK 3 file chooser through the few GTK calls it needs, looked up at run
// time as FLTK does: a machine without GTK still runs the program. GTK has
// its own X connection; the chooser is tied to the owner, focused and given
// the program's class and icon through ours.
#include "platform/linux/gtk_file_chooser.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <dlfcn.h>
#include <fnmatch.h>
#include <string.h>
#include <sys/stat.h>

#include "platform/linux/ui_internal.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkFileFilter GtkFileFilter;
struct GList {  // GLib's doubly linked list cell
    void* data;
    GList* next;
    GList* prev;
};
typedef int gboolean;
typedef void* gpointer;

// GTK's GtkFileFilterInfo, as its header declares it.
struct ChooserFilterInfo {
    int contains;
    const char* filename;
    const char* uri;
    const char* displayName;
    const char* mimeType;
};

enum {
    GTK_ACTION_OPEN = 0, GTK_ACTION_SAVE = 1,
    GTK_RESPONSE_NONE_ = -1, GTK_RESPONSE_ACCEPT_ = -3, GTK_RESPONSE_CANCEL_ = -6,
    GTK_FILTER_DISPLAY_NAME = 1 << 2,
    GDK_RGB = 0,
};

typedef gboolean (*FilterFunction)(const ChooserFilterInfo*, gpointer);

// The GTK, GDK and GLib calls used here, found once.
static struct {
    gboolean (*init_check)(int*, char***);
    void (*set_prgname)(const char*);
    void (*set_allowed_backends)(const char*);
    GtkWidget* (*dialog_new)(const char*, void*, int, const char*, ...);
    gboolean (*set_current_folder)(GtkWidget*, const char*);
    void (*set_current_name)(GtkWidget*, const char*);
    gboolean (*set_filename)(GtkWidget*, const char*);
    char* (*get_filename)(GtkWidget*);
    void (*add_filter)(GtkWidget*, GtkFileFilter*);
    void (*set_filter)(GtkWidget*, GtkFileFilter*);
    GtkFileFilter* (*get_filter)(GtkWidget*);
    GtkFileFilter* (*filter_new)(void);
    void (*filter_set_name)(GtkFileFilter*, const char*);
    void (*filter_add_custom)(GtkFileFilter*, int, FilterFunction, gpointer, void (*)(gpointer));
    void (*set_overwrite_confirmation)(GtkWidget*, gboolean);
    void (*set_default_response)(GtkWidget*, int);
    void (*show_now)(GtkWidget*);
    void (*present)(GtkWidget*);
    void (*resize)(GtkWidget*, int, int);
    void (*move)(GtkWidget*, int, int);
    void (*destroy)(GtkWidget*);
    void* (*get_window)(GtkWidget*);
    unsigned long (*get_xid)(void*);
    void (*set_icon_list)(GtkWidget*, GList*);
    void* (*pixbuf_new_from_data)(const unsigned char*, int, gboolean, int, int, int, int, void*, void*);
    GList* (*list_append)(GList*, gpointer);
    void (*list_free)(GList*);
    void (*object_unref)(gpointer);
    unsigned long (*signal_connect_data)(gpointer, const char*, void (*)(void), gpointer, void*, int);
    gboolean (*iteration)(void*, gboolean);
    GtkWidget* (*content_area)(GtkWidget*);
    GList* (*children)(GtkWidget*);
    const char* (*type_name)(size_t);
    void (*emit_by_name)(gpointer, const char*, ...);
    void (*free)(gpointer);
    void (*flush)(void);
} gtk;

static int LoadGtk(void)
{
    static int state;  // 0 not tried, 1 loaded, -1 not to be had
    if (state) return state > 0;
    state = -1;
    void* library = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_GLOBAL);
    if (!library) return 0;
    struct Entry { void** slot; const char* name; } entries[] = {
        {(void**)&gtk.init_check, "gtk_init_check"},
        {(void**)&gtk.set_prgname, "g_set_prgname"},
        {(void**)&gtk.set_allowed_backends, "gdk_set_allowed_backends"},
        {(void**)&gtk.dialog_new, "gtk_file_chooser_dialog_new"},
        {(void**)&gtk.set_current_folder, "gtk_file_chooser_set_current_folder"},
        {(void**)&gtk.set_current_name, "gtk_file_chooser_set_current_name"},
        {(void**)&gtk.set_filename, "gtk_file_chooser_set_filename"},
        {(void**)&gtk.get_filename, "gtk_file_chooser_get_filename"},
        {(void**)&gtk.add_filter, "gtk_file_chooser_add_filter"},
        {(void**)&gtk.set_filter, "gtk_file_chooser_set_filter"},
        {(void**)&gtk.get_filter, "gtk_file_chooser_get_filter"},
        {(void**)&gtk.filter_new, "gtk_file_filter_new"},
        {(void**)&gtk.filter_set_name, "gtk_file_filter_set_name"},
        {(void**)&gtk.filter_add_custom, "gtk_file_filter_add_custom"},
        {(void**)&gtk.set_overwrite_confirmation, "gtk_file_chooser_set_do_overwrite_confirmation"},
        {(void**)&gtk.set_default_response, "gtk_dialog_set_default_response"},
        {(void**)&gtk.show_now, "gtk_widget_show_now"},
        {(void**)&gtk.present, "gtk_window_present"},
        {(void**)&gtk.resize, "gtk_window_resize"},
        {(void**)&gtk.move, "gtk_window_move"},
        {(void**)&gtk.destroy, "gtk_widget_destroy"},
        {(void**)&gtk.get_window, "gtk_widget_get_window"},
        {(void**)&gtk.get_xid, "gdk_x11_window_get_xid"},
        {(void**)&gtk.set_icon_list, "gtk_window_set_icon_list"},
        {(void**)&gtk.pixbuf_new_from_data, "gdk_pixbuf_new_from_data"},
        {(void**)&gtk.list_append, "g_list_append"},
        {(void**)&gtk.list_free, "g_list_free"},
        {(void**)&gtk.object_unref, "g_object_unref"},
        {(void**)&gtk.signal_connect_data, "g_signal_connect_data"},
        {(void**)&gtk.iteration, "g_main_context_iteration"},
        {(void**)&gtk.content_area, "gtk_dialog_get_content_area"},
        {(void**)&gtk.children, "gtk_container_get_children"},
        {(void**)&gtk.type_name, "g_type_name"},
        {(void**)&gtk.emit_by_name, "g_signal_emit_by_name"},
        {(void**)&gtk.free, "g_free"},
        {(void**)&gtk.flush, "gdk_flush"},
    };
    for (const Entry& entry : entries) {
        *entry.slot = dlsym(library, entry.name);
        if (!*entry.slot) return 0;
    }
    // The program's windows are X windows: GTK must use X too (not Wayland).
    // GDK names the chooser's class from the program's name, capitalised as
    // FLTK capitalises ours.
    gtk.set_allowed_backends("x11");
    gtk.set_prgname(UiProgramName());
    int argc = 0;
    if (!gtk.init_check(&argc, nullptr)) return 0;
    state = 1;
    return 1;
}

// Patterns are matched as the common dialog matches them: without regard
// to case, "*.*" taking every name.
static gboolean MatchesFilter(const ChooserFilterInfo* info, gpointer data)
{
    const GtkChooserFilter* filter = static_cast<const GtkChooserFilter*>(data);
    const char* name = info && info->displayName ? info->displayName : "";
    for (const std::string& pattern : filter->patterns) {
        if (pattern == "*.*" || pattern == "*") return 1;
        if (fnmatch(pattern.c_str(), name, FNM_CASEFOLD) == 0) return 1;
    }
    return 0;
}

static std::vector<GtkFileFilter*> AddFilters(GtkWidget* dialog, const GtkChooserRequest* request)
{
    std::vector<GtkFileFilter*> added;
    for (const GtkChooserFilter& filter : request->filters) {
        GtkFileFilter* gtkFilter = gtk.filter_new();
        gtk.filter_set_name(gtkFilter, filter.name.c_str());
        gtk.filter_add_custom(gtkFilter, GTK_FILTER_DISPLAY_NAME, MatchesFilter,
                              const_cast<GtkChooserFilter*>(&filter), nullptr);
        gtk.add_filter(dialog, gtkFilter);
        added.push_back(gtkFilter);
    }
    int index = request->filterIndex;
    if (!added.empty()) gtk.set_filter(dialog, added[index >= 0 && index < (int)added.size() ? index : 0]);
    return added;
}

// Which of the filters is selected now; the first when none is.
static int SelectedFilter(GtkWidget* dialog, const std::vector<GtkFileFilter*>& filters)
{
    GtkFileFilter* selected = gtk.get_filter(dialog);
    for (size_t i = 0; i < filters.size(); ++i) {
        if (filters[i] == selected) return (int)i;
    }
    return 0;
}

static int IsFileIn(const std::string& folder, const std::string& name, std::string* path)
{
    if (name.empty() || name.find('/') != std::string::npos) return 0;
    *path = folder + (folder.size() && folder.back() == '/' ? "" : "/") + name;
    struct stat info;
    return stat(path->c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The chooser's own widget inside the dialog (GLib's type record leads
// every instance), or null.
static GtkWidget* ChooserWidget(GtkWidget* dialog)
{
    GList* children = gtk.children(gtk.content_area(dialog));
    GtkWidget* found = nullptr;
    for (GList* item = children; item && !found; item = item->next) {
        size_t type = **static_cast<size_t**>(item->data);
        const char* name = gtk.type_name(type);
        if (name && strcmp(name, "GtkFileChooserWidget") == 0) found = static_cast<GtkWidget*>(item->data);
    }
    gtk.list_free(children);
    return found;
}

// Open: the offered name is selected only when that file is there, so Open
// pressed at once never takes some other file. Otherwise the location entry
// takes the focus: the file list, focused, would select its first file.
// Save: the name is offered.
static void Preset(GtkWidget* dialog, const GtkChooserRequest* request)
{
    std::string path;
    if (!request->save && IsFileIn(request->folder, request->name, &path)) {
        gtk.set_filename(dialog, path.c_str());
        return;
    }
    gtk.set_current_folder(dialog, request->folder.c_str());
    if (request->save) {
        gtk.set_current_name(dialog, request->name.c_str());
        return;
    }
    GtkWidget* chooser = ChooserWidget(dialog);
    if (chooser) gtk.emit_by_name(chooser, "location-popup", "");
}

static void GiveProgramIcon(GtkWidget* dialog)
{
    Fl_RGB_Image* const* pictures = nullptr;
    int count = UiProgramIcon(&pictures);
    GList* list = nullptr;
    for (int i = 0; i < count; ++i) {
        const Fl_RGB_Image* picture = pictures[i];
        int depth = picture->d();  // 4: the icon's alpha follows each pixel
        if (depth != 3 && depth != 4) continue;
        void* pixbuf = gtk.pixbuf_new_from_data((const unsigned char*)picture->data()[0], GDK_RGB,
                                                depth == 4, 8, picture->w(), picture->h(),
                                                picture->w() * depth, nullptr, nullptr);
        if (pixbuf) list = gtk.list_append(list, pixbuf);
    }
    if (!list) return;
    gtk.set_icon_list(dialog, list);
    for (GList* item = list; item; item = item->next) gtk.object_unref(item->data);
    gtk.list_free(list);
}

// A size that fits small screens, centred over the owner (a window manager
// may place it otherwise). GTK sizes the chooser itself when it is shown, so
// this comes after.
static void Place(GtkWidget* dialog, const GtkChooserRequest* request)
{
    enum { WIDTH = 640, HEIGHT = 460 };
    gtk.resize(dialog, WIDTH, HEIGHT);
    if (!request->owner) return;
    XWindowAttributes owner;
    Window child;
    int x = 0, y = 0;
    X11BeginErrorTrap();
    int known = XGetWindowAttributes(fl_display, request->owner, &owner) &&
                XTranslateCoordinates(fl_display, request->owner, owner.root, 0, 0, &x, &y, &child);
    if (!X11EndErrorTrap() || !known) return;
    int screenWidth, screenHeight;
    X11ScreenSize(&screenWidth, &screenHeight);
    x += (owner.width - WIDTH) / 2;
    y += (owner.height - HEIGHT) / 2;
    if (x + WIDTH > screenWidth) x = screenWidth - WIDTH;
    if (y + HEIGHT > screenHeight) y = screenHeight - HEIGHT;
    gtk.move(dialog, x < 0 ? 0 : x, y < 0 ? 0 : y);
}

static void StoreResponse(GtkWidget*, int response, gpointer data)
{
    *static_cast<int*>(data) = response;
}

// Kept over its owner and given the keyboard focus once it is mapped and
// settled: with no window manager nobody else would focus it.
static void FocusWhenMapped(Window chooser, Window owner)
{
    X11BeginErrorTrap();
    if (owner) XSetTransientForHint(fl_display, chooser, owner);
    X11EndErrorTrap();
    for (int turn = 0; turn < 200; ++turn) {
        XWindowAttributes attributes;
        X11BeginErrorTrap();
        int known = XGetWindowAttributes(fl_display, chooser, &attributes);
        int viewable = X11EndErrorTrap() && known && attributes.map_state == IsViewable;
        if (viewable) {
            // GTK settles its own focus (the name entry) once mapped; keys
            // typed before that would reach the file list instead.
            while (gtk.iteration(nullptr, 0)) {
            }
            X11BeginErrorTrap();
            XSetInputFocus(fl_display, chooser, RevertToParent, CurrentTime);
            X11EndErrorTrap();
            return;
        }
        while (gtk.iteration(nullptr, 0)) {
        }
        Fl::wait(0.01);
    }
}

// GTK's loop and ours take turns: the program's windows keep painting (and
// the rest of the thread's messages keep flowing) while the chooser is open.
static int RunUntilAnswered(int* response)
{
    while (*response == GTK_RESPONSE_NONE_) {
        int busy = 0;
        while (gtk.iteration(nullptr, 0)) busy = 1;
        if (*response != GTK_RESPONSE_NONE_) break;
        if (!UiModalPoll()) return 0;  // the quit message waits: the loop outside ends
        if (!busy) Fl::wait(0.01);
    }
    return *response == GTK_RESPONSE_ACCEPT_;
}

int GtkChooseFile(const GtkChooserRequest* request, std::string* path, int* filterIndex)
{
    if (!LoadGtk()) return GTK_CHOOSER_UNAVAILABLE;
    GtkWidget* dialog = gtk.dialog_new(request->title, nullptr,
                                       request->save ? GTK_ACTION_SAVE : GTK_ACTION_OPEN,
                                       "_Cancel", GTK_RESPONSE_CANCEL_,
                                       request->save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT_,
                                       (const char*)nullptr);
    if (!dialog) return GTK_CHOOSER_FAILED;
    // The question before an existing file is replaced is the program's own.
    gtk.set_overwrite_confirmation(dialog, 0);
    gtk.set_default_response(dialog, GTK_RESPONSE_ACCEPT_);
    std::vector<GtkFileFilter*> filters = AddFilters(dialog, request);
    Preset(dialog, request);
    GiveProgramIcon(dialog);
    int response = GTK_RESPONSE_NONE_;
    gtk.signal_connect_data(dialog, "response", (void (*)(void))StoreResponse, &response, nullptr, 0);
    gtk.show_now(dialog);
    Place(dialog, request);
    gtk.present(dialog);
    void* gdkWindow = gtk.get_window(dialog);
    if (gdkWindow) FocusWhenMapped((Window)gtk.get_xid(gdkWindow), request->owner);
    int accepted = RunUntilAnswered(&response);
    int result = GTK_CHOOSER_CANCELLED;
    if (accepted) {
        char* chosen = gtk.get_filename(dialog);
        if (chosen && chosen[0]) {
            *path = chosen;
            *filterIndex = SelectedFilter(dialog, filters);
            result = GTK_CHOOSER_CHOSEN;
        }
        if (chosen) gtk.free(chosen);
    }
    gtk.destroy(dialog);
    while (gtk.iteration(nullptr, 0)) {
    }
    // GDK's requests wait in its own connection's buffer until its loop
    // next runs, which may be never: the chooser would stay on screen
    // behind the question that follows it, or until the next pick.
    gtk.flush();
    return result;
}
