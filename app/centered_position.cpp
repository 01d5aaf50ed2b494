/*
 * Centres one span over another within the screen: (100, 400, 200, 800) gives 200.
 */
#include "app/centered_position.h"

int CenteredPosition(int start, int overSize, int size, int screenSize)
{
    int position = start + (overSize - size) / 2;
    if (position < 0) return 0;
    if (position + size > screenSize) return screenSize - size;
    return position;
}
