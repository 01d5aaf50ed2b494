// The window manager's frame of a window the user cannot resize.
#pragma once

class Fl_Window;

// Asks the window manager, through the Motif hints every manager reads, for
// a frame without the maximise button and without resize handles, keeping
// the title, menu, minimise and close. FLTK's own hints only forbid resizing,
// which many managers answer with a maximise button that does nothing.
// Call once the window is shown.
void X11OfferFixedFrame(Fl_Window* window);
