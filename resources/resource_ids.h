// Every resource and control id of the program, for the templates, the
// program and a resource script alike (plain defines, which a resource
// compiler reads too).
#pragma once

#define IDD_MAIN_DIALOG 101
#define IDD_ABOUT_BOX 102
#define IDI_OUTPUT_ICON 103
#define IDB_ABOUT_LOGO 104

#define IDC_GENERATE 1000
#define IDC_QUIT 2
#define IDC_AUTOLOAD 3
#define IDC_CHANGE_FRONT 4  // 4 to 9: Change File for the faces in dialog order
#define IDC_CHANGE_BACK 5
#define IDC_CHANGE_LEFT 6
#define IDC_CHANGE_RIGHT 7
#define IDC_CHANGE_TOP 8
#define IDC_CHANGE_BOTTOM 9
#define IDC_SAVE_TO 10
#define IDC_ABOUT 11
#define IDC_ABOUT_OK 1

#define IDC_WIDTH 1001
#define IDC_HEIGHT 1002
#define IDC_FACE_FRONT 1003  // 1003 to 1008: the face paths in dialog order
#define IDC_FACE_BACK 1004
#define IDC_FACE_LEFT 1005
#define IDC_FACE_RIGHT 1006
#define IDC_FACE_TOP 1007
#define IDC_FACE_BOTTOM 1008
#define IDC_OUTPUT_PATH 1009
#define IDC_TESSELLATION 1010
#define IDC_FILL_CORNERS 1011
