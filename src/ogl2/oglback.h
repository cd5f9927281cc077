// Backgrounds of the 3-D views.
#pragma once

struct DisplayRecord;

// Makes sure the picture a background needs is in the texture cache; 0.
int ogl2_background_prepare(const DisplayRecord* display);
