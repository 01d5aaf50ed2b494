/*
 * Keeps the table that maps window handles to records and widgets to handles. A handle is simply
 * its record's address, so AsUiWindow checks it against the table before any field is read.
 * UiNewWindow adds records, UiForgetWindowRecord retires them by clearing their kind, and the
 * searches then pass over them. The desktop has one static record outside the list.
 */
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <stdlib.h>

#include <vector>

#include "platform/linux/ui_internal.h"

// Every record ever made; the list is short-lived windows' graveyard too,
// which is what lets a stale handle be recognised. It is never destroyed, so
// the records stay reachable (and are not reported as leaks) at exit.
static std::vector<UiWindow*>& allWindows = *new std::vector<UiWindow*>;
static UiWindow desktopWindow;

UiWindow* AsUiWindow(HWND window)
{
    if (!window) return nullptr;
    UiWindow* record = reinterpret_cast<UiWindow*>(window);
    if (record == &desktopWindow) return record;
    // Only addresses are compared until one matches, so an unknown pointer is refused without
    // being dereferenced.
    for (UiWindow* known : allWindows) {
        if (known == record) return record->kind ? record : nullptr;
    }
    return nullptr;
}

HWND UiNewWindow(uint32_t kind, Fl_Widget* widget)
{
    UiWindow* record = static_cast<UiWindow*>(calloc(1, sizeof(UiWindow)));
    if (!record) return nullptr;
    record->kind = kind;
    record->widget = widget;
    allWindows.push_back(record);
    return reinterpret_cast<HWND>(record);
}

HWND UiWindowOfWidget(const Fl_Widget* widget)
{
    if (!widget) return nullptr;
    for (UiWindow* known : allWindows) {
        if (known->kind && known->widget == widget) return reinterpret_cast<HWND>(known);
    }
    return nullptr;
}

HWND UiTopLevelOf(HWND window)
{
    UiWindow* record = AsUiWindow(window);
    // A control whose parent is a dialog is answered on the second turn. The limit of eight turns
    // ends the walk even if parents form a loop.
    for (int depth = 0; record && depth < 8; depth++) {
        if (record->kind == UI_WINDOW_TOP || record->kind == UI_WINDOW_DIALOG)
            return reinterpret_cast<HWND>(record);
        if (record->kind != UI_WINDOW_CONTROL) return nullptr;
        record = AsUiWindow(record->parent);
    }
    return nullptr;
}

void UiForgetWindowRecord(HWND window)
{
    UiWindow* record = AsUiWindow(window);
    if (!record || record == &desktopWindow) return;
    record->kind = 0;
    record->widget = nullptr;
    // Controls are matched by the parent handle's value, which still works although the parent's
    // own kind is already 0. Windows and dialogs owned by it keep their records.
    for (UiWindow* known : allWindows) {
        if (known->kind == UI_WINDOW_CONTROL && known->parent == window) {
            known->kind = 0;
            known->widget = nullptr;
        }
    }
}

HWND GetDesktopWindow(void)
{
    desktopWindow.kind = UI_WINDOW_DESKTOP;
    return reinterpret_cast<HWND>(&desktopWindow);
}

static int IsTopLevel(const UiWindow* record)
{
    return record->kind == UI_WINDOW_TOP || record->kind == UI_WINDOW_DIALOG;
}

HWND UiNextWindowToPaint(HWND filter)
{
    for (UiWindow* known : allWindows) {
        if (!known->kind || !known->needsPaint) continue;
        HWND handle = reinterpret_cast<HWND>(known);
        // The oldest match wins, and a filter also admits that window's direct children.
        // needsPaint is left set, so the same window comes back until someone clears it.
        if (!filter || handle == filter || known->parent == filter) return handle;
    }
    return nullptr;
}

void UiBroadcast(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (UiWindow* known : allWindows) {
        // Posting runs no window procedure here, so none can add a record while the list is being
        // walked.
        if (IsTopLevel(known)) UiPostMessage(reinterpret_cast<HWND>(known), message, wParam, lParam);
    }
}
