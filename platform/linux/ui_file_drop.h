// Files dropped on a dialog: FLTK's XDND events become WM_DROPFILES with an
// HDROP that DragQueryFileA and DragQueryPoint read, as the shell delivers
// them on Windows to a window that called DragAcceptFiles.
#pragma once

struct DialogState;

// Takes the drag-and-drop events of the dialog's window before its controls
// see them (an edit would insert the dropped text). Returns what the window's
// handler returns for the event, or -1 when the event is not a drop's.
int UiDialogDropEvent(DialogState* state, int event);
