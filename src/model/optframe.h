// The main frame's saved screen rectangle.
#pragma once

// {left, top, right, bottom}: the window rectangle of the program's document. Nothing
// fills it: it stays 0.
int* opt_frame_rect_get();
