// The model's passes in the stage sequence of a view's render: frame preparation, clip
// block, depth pre-pass, faces with the A-buffer, edges, hidden edges and points.
#pragma once

// Registers them (start-up; tests that draw whole views); stages of other modules stay.
void ogl2_model_passes_register();
