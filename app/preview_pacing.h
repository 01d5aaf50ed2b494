// The pace of the live preview: it redraws continuously, but no faster than
// 60 frames a second (and held to the display's refresh where the driver can
// do that), and sleeping in between. Every change to the picture is drawn at
// once by whoever makes it (Fill corners, Generate, a paint, a resize); the
// paced frames only repeat the picture.
#pragma once

// Readies the pacing of a preview loop that starts now, on the output
// window's current context: its swaps held to the display's refresh where the
// driver offers that, the first frame due at once.
void StartPreviewPacing(void);
// The preview loop's turn when the queue is empty: draws the frame when it
// is due, else waits until a message arrives or the frame's time comes.
void RenderWhenFrameDue(void);
