// The GTK file chooser, driven directly: GTK is loaded at run time (the
// program runs without it, on FLTK's own chooser), and while the chooser is
// open the program's own windows keep being serviced by the thread's loop.
#pragma once

#include <string>
#include <vector>

#include <X11/Xlib.h>

struct GtkChooserFilter {
    std::string name;                   // shown as given
    std::vector<std::string> patterns;  // shell patterns, matched without regard to case
};

struct GtkChooserRequest {
    int save;
    const char* title;
    std::string folder;  // opens here
    std::string name;    // save: the name offered; open: selected when that file is in folder
    std::vector<GtkChooserFilter> filters;
    int filterIndex;     // selected at first, 0-based
    Window owner;        // X window it is kept over (transient for), or 0
};

enum { GTK_CHOOSER_UNAVAILABLE = -2, GTK_CHOOSER_FAILED = -1, GTK_CHOOSER_CANCELLED = 0,
       GTK_CHOOSER_CHOSEN = 1 };

// Runs the chooser until it is answered. CHOSEN puts the absolute path in
// *path and the filter then selected (0-based) in *filterIndex; UNAVAILABLE
// when GTK cannot be loaded or has no display, so the caller can use another
// chooser.
int GtkChooseFile(const GtkChooserRequest* request, std::string* path, int* filterIndex);
