// The Windows operations, types and constants the program calls, under the
// names Windows gives them. On Windows this is the system's own headers; on
// Linux it declares the subset we use and platform/linux/ implements it.
#pragma once

#if defined(_WIN32)

// windows.h does not bring the fixed-width integers the declarations beside
// these calls use.
#include <stddef.h>
#include <stdint.h>
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
#include <GL/gl.h>

#else

#include <stddef.h>
#include <stdint.h>

#define WINAPI
#define CALLBACK
#ifndef APIENTRY
#define APIENTRY
#endif

// An int rather than a one-bit truth value: success is any nonzero result, so test against 0 and
// not against TRUE.
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
// long is 64 bits wide on 64-bit Linux, so DWORD and LONG come from the fixed-width integers; the
// bitmap records below need exactly 32 bits.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef uintptr_t WPARAM;
// Wide enough for a pointer, which is how SetIcon can hand an icon to SendMessageA through it.
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef WORD ATOM;
typedef DWORD COLORREF;

// Handles are pointers to distinct incomplete types, so they cannot be mixed up.
#define LUMIVEX_DECLARE_HANDLE(name) \
    struct name##__;                 \
    typedef struct name##__* name
LUMIVEX_DECLARE_HANDLE(HWND);
LUMIVEX_DECLARE_HANDLE(HDC);
LUMIVEX_DECLARE_HANDLE(HGLRC);
LUMIVEX_DECLARE_HANDLE(HINSTANCE);
LUMIVEX_DECLARE_HANDLE(HICON);
LUMIVEX_DECLARE_HANDLE(HMENU);
LUMIVEX_DECLARE_HANDLE(HBITMAP);
LUMIVEX_DECLARE_HANDLE(HBRUSH);
LUMIVEX_DECLARE_HANDLE(HDROP);
#undef LUMIVEX_DECLARE_HANDLE
typedef void* HANDLE;
// As void*, this takes an HBITMAP or HBRUSH without a cast, but what SelectObject returns must be
// cast back, and the compiler cannot catch a wrong kind.
typedef void* HGDIOBJ;
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
// Counts the terminating null, so a buffer of this size holds a path of at most 259 bytes.
#define MAX_PATH 260

#define LOWORD(l) ((WORD)(((uintptr_t)(l)) & 0xffff))
// Both halves come out unsigned: a packed coordinate of -1 reads as 65535 until it is cast to a
// signed 16-bit type.
#define HIWORD(l) ((WORD)((((uintptr_t)(l)) >> 16) & 0xffff))
// b is widened to DWORD before the shift, since a WORD would promote to int and overflow from
// 0x8000 up. MAKELONG(2, 3) is 0x00030002.
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
// Red is the lowest byte, the reverse of RGBQUAD: RGB(1, 2, 3) is 0x00030201. Each argument is cut
// to a byte, so 256 becomes 0.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
// The number itself becomes the pointer's value, so the result must never be read as a string;
// IS_INTRESOURCE tells the two apart, and counts null as a number.
#define MAKEINTRESOURCEA(i) ((LPSTR)((uintptr_t)((WORD)(i))))
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)

struct POINT {
    LONG x;
    LONG y;
};

typedef POINT* LPPOINT;

// right and bottom lie just outside the rectangle, so the width is right - left with nothing
// added.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// Unlike a WNDPROC, a dialog procedure returns 0 for a message it leaves alone and does not call
// DefWindowProcA itself.
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // The distance between rows, padding included: 5 pixels of 24 bits take 15 bytes but a DIB
    // section's row takes 16. CaptureBitmap compares this with its own row size before it writes.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // Positive for rows stored bottom-up, negative for top-down, so take the absolute value before
    // computing a size.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Stands for a table of any length: a 256-colour palette needs 40 + 4 * 256 = 1064 bytes, more
    // than sizeof(BITMAPINFO).
    RGBQUAD bmiColors[1];
};

#pragma pack(push, 2)
// Packed to 2 so that it matches the 14 bytes at the head of a .bmp file; natural alignment would
// put two bytes after bfType and make it 16.
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    // Pairs of label and pattern, each ended by a null, with one more null after the last pair.
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    // Read as well as written: it must hold a starting name or begin with a null before the dialog
    // opens, and nMaxFile gives its whole size.
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    // Where the name starts in lpstrFile, and below it the extension: 5 and 7 for C:\a\b.txt.
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
typedef OPENFILENAMEA* LPOPENFILENAMEA;
// The record's older form, without the fields added later, is 76 bytes on 32-bit Windows.
#define OPENFILENAME_SIZE_VERSION_400A 76

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
// CreateFileA reports failure with this value and not with null, so a plain null test would take a
// failed open for a good handle.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// Messages
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SIZE 0x0005
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ACTIVATEAPP 0x001C
#define WM_DISPLAYCHANGE 0x007E
#define WM_DROPFILES 0x0233
#define WM_KEYDOWN 0x0100
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_USER 0x0400
// Windows uses the low four bits of WM_SYSCOMMAND's wParam itself, so mask it with 0xFFF0 before
// comparing.
#define SC_CLOSE 0xF060
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// Buttons and dialogs
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
// The answer combines the BST_ bits, so test them with &: a checked button with the focus gives
// 0x0009.
#define BM_GETSTATE 0x00F2
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BN_CLICKED 0
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// Dialog and control styles, as dialog templates carry them
#define DS_MODALFRAME 0x0080L
#define DS_SETFONT 0x0040L
#define BS_PUSHBUTTON 0x0000L
#define BS_DEFPUSHBUTTON 0x0001L
#define BS_AUTOCHECKBOX 0x0003L
#define BS_GROUPBOX 0x0007L
// The types are numbers, not flags: BS_AUTOCHECKBOX (3) contains the bit of BS_DEFPUSHBUTTON (1),
// so mask first and then compare. SS_TYPEMASK and MB_TYPEMASK serve the same end.
#define BS_TYPEMASK 0x000FL
#define ES_LEFT 0x0000L
#define ES_AUTOHSCROLL 0x0080L
#define SS_LEFT 0x0000L
#define SS_CENTER 0x0001L
#define SS_RIGHT 0x0002L
#define SS_BITMAP 0x000EL
#define SS_TYPEMASK 0x001FL
#define SS_SUNKEN 0x1000L

// Message boxes
#define MB_OK 0x00000000
#define MB_YESNO 0x00000004
#define MB_TYPEMASK 0x0000000F
#define MB_ICONHAND 0x00000010
#define MB_ICONERROR MB_ICONHAND
// Contains the bit of MB_ICONHAND, so a test for that bit alone matches warnings too.
#define MB_ICONEXCLAMATION 0x00000030
#define MB_ICONWARNING MB_ICONEXCLAMATION

// Window classes, styles and placement
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define WS_OVERLAPPED 0x00000000L
#define WS_CAPTION 0x00C00000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_VISIBLE 0x10000000L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_BORDER 0x00800000L
// The same bit as WS_MAXIMIZEBOX: it is a tab stop on a control and a maximize box on a captioned
// window.
#define WS_TABSTOP 0x00010000L
#define WS_EX_ACCEPTFILES 0x00000010L
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_RESTORE 9
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
// Null as insertAfter therefore means the top; leaving the order alone takes SWP_NOZORDER.
#define HWND_TOP ((HWND)0)
#define IDC_ARROW MAKEINTRESOURCEA(32512)

// GDI
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define SRCCOPY 0x00CC0020UL
#define PATCOPY 0x00F00021UL
#define BLACKNESS 0x00000042UL
#define WHITENESS 0x00FF0062UL
#define DIB_RGB_COLORS 0
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define IMAGE_BITMAP 0
#define LR_LOADFROMFILE 0x0010
#define LR_CREATEDIBSECTION 0x2000

// Pixel formats
#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_TYPE_RGBA 0
#define PFD_MAIN_PLANE 0

// Common dialogs
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000
#define FNERR_BUFFERTOOSMALL 0x3003

// Files
#define GENERIC_READ 0x80000000UL
#define GENERIC_WRITE 0x40000000UL
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define OPEN_EXISTING 3
#define FILE_ATTRIBUTE_NORMAL 0x00000080

// Entry point, provided by the program.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// Kernel
HMODULE GetModuleHandleA(LPCSTR moduleName);
// A result equal to size means the path was cut short, so only one above 0 and below size is a
// whole path.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR pathName);
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
BOOL CloseHandle(HANDLE object);

// Dialogs and controls
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent,
                        DLGPROC dialogProc, LPARAM initParam);
// result becomes the return value of DialogBoxParamA; the dialog closes only after its procedure
// returns.
BOOL EndDialog(HWND dialog, INT_PTR result);
UINT GetDlgItemTextA(HWND dialog, int itemId, LPSTR text, int maxCount);
BOOL SetDlgItemTextA(HWND dialog, int itemId, LPCSTR text);
LRESULT SendDlgItemMessageA(HWND dialog, int itemId, UINT message, WPARAM wParam, LPARAM lParam);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
HWND GetFocus(void);
HWND GetDlgItem(HWND dialog, int itemId);

// Windows
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
HICON LoadIconA(HINSTANCE instance, LPCSTR iconName);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ShowWindow(HWND window, int command);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL ClientToScreen(HWND window, LPPOINT point);
LONG GetWindowLongA(HWND window, int index);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL IsIconic(HWND window);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL SetWindowTextA(HWND window, LPCSTR text);
// Marks the area as painted; while any of it stays invalid, Windows keeps sending WM_PAINT.
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL DestroyWindow(HWND window);
HWND GetDesktopWindow(void);

// Message queue
BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage);
// Returns 0 for WM_QUIT but -1 on error, so a loop should run while the result is above 0.
BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
void PostQuitMessage(int exitCode);

// Files dropped on a window (shell32)
void DragAcceptFiles(HWND window, BOOL accept);
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size);
BOOL DragQueryPoint(HDROP drop, LPPOINT point);
// Frees the drop's memory, so it comes after the last query on that handle.
void DragFinish(HDROP drop);

// Common dialogs
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
// Tells why a file dialog returned 0: 0 here means the user cancelled, FNERR_BUFFERTOOSMALL that
// lpstrFile could not hold the choice.
DWORD CommDlgExtendedError(void);

// GDI
HDC GetDC(HWND window);
// Pairs with GetDC, while a context from CreateCompatibleDC goes to DeleteDC.
int ReleaseDC(HWND window, HDC dc);
int GetDeviceCaps(HDC dc, int index);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Returns the object it replaces; select that one back before deleting the new one or the DC.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int object);
HBRUSH CreateSolidBrush(COLORREF color);
int GetObjectA(HANDLE object, int bufferSize, LPVOID buffer);
// With a null section the pixels belong to the bitmap, and the pointer left in bits dies with
// DeleteObject.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);

// Pixel formats and WGL
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request);
// Must come before wglCreateContext, and Windows lets a window's format be set only once.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request);
BOOL SwapBuffers(HDC dc);
HGLRC wglCreateContext(HDC dc);
BOOL wglMakeCurrent(HDC dc, HGLRC context);
BOOL wglDeleteContext(HGLRC context);

#endif
