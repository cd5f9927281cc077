// The transformation uniform block every vertex program reads: viewport, eye, view plane
// and the model-to-clip matrix of the transform being drawn.
#pragma once

struct ViewRect;
struct ViewTransform;

enum : int { TRAFO_BLOCK_SIZE = 320 };

void ogl2_trafo_block_fill(unsigned char* block, const ViewRect& rect, const ViewTransform& vt);
// Fills the block and uploads it (binding point 0, buffer made on first use).
void ogl2_trafo_block_upload(const ViewRect& rect, const ViewTransform& vt);
void ogl2_trafo_block_free();
