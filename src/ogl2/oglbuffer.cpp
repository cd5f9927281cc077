/*
 * Moves client memory into GL buffer objects and draws a textured quad straight from client
 * memory. Array buffers keep their store between uploads and replace it only when the data
 * outgrows it. Pixel transfers run in a fixed order: create, map, write, unmap, texture upload,
 * unbind; the unpack buffer stays bound from map to unbind. All of it needs a current GL context.
 */
#include <GL/glew.h>

#include "ogl2/oglbuffer.h"

#include "core/memheap.h"

#include <cstring>

int ogl2_gl_errors_drain()
{
    int n = 0;
    // A lost context reports errors forever; a bound keeps this finite.
    while (n < 64 && glGetError() != GL_NO_ERROR) ++n;
    return n;
}

// Only clears the record: on one that still owns a buffer or data, both would leak.
void ogl2_array_buffer_init(GlArrayBuffer* buffer) { std::memset(buffer, 0, sizeof *buffer); }

void ogl2_array_buffer_free(GlArrayBuffer* buffer)
{
    if (buffer->name) glDeleteBuffers(1, &buffer->name);
    mem_heap_free(buffer->data);
    std::memset(buffer, 0, sizeof *buffer);
}

int ogl2_array_buffer_upload(GlArrayBuffer* buffer, unsigned usage, int flags)
{
    if (!GLEW_VERSION_1_5) return 1;
    if (!buffer->name) {
        glGenBuffers(1, &buffer->name);
        buffer->store_size = 0;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
    // A store of 4800 bytes takes a later 2400-byte upload in place; its tail keeps old bytes, and
    // usage has no effect then.
    if (buffer->byte_count > buffer->store_size) {
        glBufferData(GL_ARRAY_BUFFER, buffer->byte_count, buffer->data, usage);
        buffer->store_size = buffer->byte_count;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, buffer->byte_count, buffer->data);
    }
    if (ogl2_gl_errors_drain()) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDeleteBuffers(1, &buffer->name);
        // With name and store_size cleared, the next upload starts over with a new buffer.
        buffer->name = 0;
        buffer->store_size = 0;
        return 2;
    }
    if (flags & GL_UPLOAD_UNBIND) glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (flags & GL_UPLOAD_FREE_DATA) mem_heap_free(buffer->data);
    // Set data again before another upload. Without GL_UPLOAD_FREE_DATA the caller must hold its
    // own pointer to free the memory.
    buffer->data = nullptr;
    return 0;
}

void ogl2_pixel_buffer_create(GlPixelBuffer* buffer, int size)
{
    glGenBuffers(1, &buffer->name);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer->name);
    glBufferData(GL_PIXEL_UNPACK_BUFFER, size, nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    buffer->size = size;
}

void* ogl2_pixel_buffer_map(GlPixelBuffer* buffer, int length)
{
    if (!buffer->name) return nullptr;
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer->name);
    // The old contents are discarded, so the caller must write every byte the texture upload will
    // read. length may not exceed the created size, or the mapping fails with null.
    return glMapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, length, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
}

void* ogl2_pixel_buffer_unmap(GlPixelBuffer* buffer)
{
    // Unmaps whatever is bound to the unpack target, so the buffer from the map call must still be
    // bound.
    if (buffer->name) glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
    return nullptr;
}

void ogl2_pixel_buffer_unbind(GlPixelBuffer* buffer)
{
    if (buffer->name) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

void ogl2_pixel_buffer_free(GlPixelBuffer* buffer)
{
    if (buffer->name) glDeleteBuffers(1, &buffer->name);
    buffer->size = 0;
    buffer->name = 0;
}

void ogl2_client_quad_draw(const float* v, int stride, int rotation)
{
    const GLsizei bytes = GLsizei(stride * sizeof(float));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glRotated(rotation * 90.0, 0, 0, 1);
    // With an array buffer bound, GL would read the pointers below as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, bytes, v);
    glTexCoordPointer(2, GL_FLOAT, bytes, v + 2);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // The matrix mode is still projection here, so that stack is popped first; modelview is left
    // as the current mode.
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
