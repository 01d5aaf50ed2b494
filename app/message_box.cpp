/*
 * Shows a modal box and blocks the caller until it is dismissed.
 */
#include "app/message_box.h"

void ShowMessage(const char* text, const char* title, UINT icon)
{
    MessageBoxA(GetFocus(), text, title, MB_OK | icon);
}
