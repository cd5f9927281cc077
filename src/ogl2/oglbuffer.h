// Streaming of client data into GL buffers: vertex data into array buffers and pixels
// through an unpack buffer into textures.
#pragma once
#include <cstdint>

struct GlArrayBuffer {
    int32_t byte_count;  // bytes of data to upload
    int32_t store_size;  // size of the GL buffer's data store
    uint32_t name;       // 0 = none
    void* data;          // client data (heap, mem_heap_*)
};

struct GlPixelBuffer {
    int32_t size;
    uint32_t name;
};

enum GlArrayUploadFlags { GL_UPLOAD_FREE_DATA = 1, GL_UPLOAD_UNBIND = 2 };

void ogl2_array_buffer_init(GlArrayBuffer* buffer);
void ogl2_array_buffer_free(GlArrayBuffer* buffer);
// 0 uploaded (the store only grows), 1 nothing done without OpenGL 1.5, 2 the upload
// raised a GL error and the buffer was deleted (the data stays with the caller). The
// record forgets the data pointer on success; GL_UPLOAD_FREE_DATA frees it first.
int ogl2_array_buffer_upload(GlArrayBuffer* buffer, unsigned usage, int flags);

void ogl2_pixel_buffer_create(GlPixelBuffer* buffer, int size);
void* ogl2_pixel_buffer_map(GlPixelBuffer* buffer, int length);
// Null: the pixel pointer of the following texture upload (offset 0 of the bound buffer).
void* ogl2_pixel_buffer_unmap(GlPixelBuffer* buffer);
void ogl2_pixel_buffer_unbind(GlPixelBuffer* buffer);
void ogl2_pixel_buffer_free(GlPixelBuffer* buffer);

// A fan of four vertices from client memory through the fixed-function arrays: the
// position (x, y, clip space, turned by quarter turns) at v, the texture coordinate
// (s, t) after it, stride floats a vertex. The matrix stacks are left as they were.
void ogl2_client_quad_draw(const float* v, int stride, int rotation);

// Drains every pending GL error; returns how many there were.
int ogl2_gl_errors_drain();
