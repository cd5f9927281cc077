// Names one view of one view window.
#pragma once
#include <cstdint>

// View ids: 0 the single view, 1..4 the quad views, 0x40000000 the plot view;
// -1 a split bar between quad views, -2 outside the client area.
struct ViewRef {
    void* window;
    int32_t view;
};
