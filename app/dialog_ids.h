// Resource and control ids of the main dialog and the About box.
#pragma once

#define IDD_MAIN_DIALOG 101
#define IDD_ABOUT_BOX 102

#define IDC_GENERATE 1000
#define IDC_QUIT 2
#define IDC_AUTOLOAD 3
#define IDC_CHANGE_FRONT 4  // 4 to 9: Change File for the faces in dialog order
#define IDC_CHANGE_BOTTOM 9
#define IDC_SAVE_TO 10
#define IDC_ABOUT 11

#define IDC_WIDTH 1001
#define IDC_HEIGHT 1002
#define IDC_FACE_FRONT 1003  // 1003 to 1008: the face paths in dialog order
#define IDC_OUTPUT_PATH 1009
#define IDC_TESSELLATION 1010
#define IDC_FILL_CORNERS 1011
