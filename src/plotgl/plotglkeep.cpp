// Picture textures and run boxes kept across sheet drawings.
#include <GL/glew.h>

#include "plotgl/plotglkeep.h"

#include "annotation/textparams.h"
#include "appearance/img.h"
#include "ogl2/oglctxgen.h"
#include "ogl2/ogltarget.h"

#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <unordered_map>

namespace {

// Enough for the pictures and codes of a busy sheet; each holds its mip chain on the GPU.
constexpr size_t kPicturesKept = 32;
// Distinct texts of a few large sheets; past it the boxes are measured afresh.
constexpr size_t kRunsKept = 16384;

struct Picture {
    int32_t width, height, exact;
    uint64_t hash[2];
    uint32_t texture;
};

std::list<Picture> pictures;  // most recently used first
unsigned pictures_context = 0;  // the shared context's generation they belong to
std::unordered_map<std::u16string, TextExtent> runs;
int64_t pictures_made = 0, runs_measured = 0;

// Two independent 64-bit hashes of every pixel: an address is reused by the next picture,
// and a sampled hash misses a changed pixel (a QR code's modules).
void content_hash(const uint8_t* pixels, size_t bytes, uint64_t* out)
{
    uint64_t a = 1469598103934665603ull, b = 0x9e3779b97f4a7c15ull;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t w;
        std::memcpy(&w, pixels + i, 8);
        a = (a ^ w) * 1099511628211ull;
        b = (b + w) * 0xff51afd7ed558ccdull;
        b ^= b >> 29;
    }
    for (; i < bytes; ++i) {
        a = (a ^ pixels[i]) * 1099511628211ull;
        b = (b + pixels[i]) * 0xc4ceb9fe1a85ec53ull;
    }
    out[0] = a, out[1] = b;
}

std::u16string run_key(const TextDrawParams* p)
{
    std::u16string k;
    k.push_back(char16_t(p->anchor_kind & 0xffff));
    k.push_back(char16_t(uint32_t(p->anchor_kind) >> 16));
    k.push_back(char16_t(p->bold ? 1 : 0));
    k.push_back(char16_t(p->italic ? 1 : 0));
    // As measuring reads it: the first 32 units of the face.
    for (int i = 0; p->face && i < 32 && p->face[i]; ++i) k.push_back(p->face[i]);
    k.push_back(0);
    for (const char16_t* t = p->text; *t; ++t) k.push_back(*t);
    return k;
}

}  // namespace

uint32_t plotdev_gl_picture_texture(const ImageInfo* info, const uint8_t* pixels, int filter)
{
    if (!info || !pixels || info->format != 0 || info->width < 1 || info->height < 1 ||
        info->width > INT32_MAX / 4 / info->height)
        return 0;
    // A new shared context took the textures with the old one.
    if (pictures_context != ogl2_shared_context_generation()) {
        pictures.clear();
        pictures_context = ogl2_shared_context_generation();
    }
    const int exact = filter == 1 ? 1 : 0;
    uint64_t hash[2];
    content_hash(pixels, size_t(info->width) * size_t(info->height) * 4, hash);
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        if (it->width != info->width || it->height != info->height || it->exact != exact ||
            it->hash[0] != hash[0] || it->hash[1] != hash[1])
            continue;
        pictures.splice(pictures.begin(), pictures, it);
        return it->texture;
    }
    uint32_t texture = 0;
    if (!(exact && ogl2_texture_exact_from_bitmap(pixels, *info, texture) == 0) &&
        ogl2_texture_from_bitmap(pixels, *info, 0, 0, texture, 0) < 0)
        return 0;
    if (!texture) return 0;
    ++pictures_made;
    pictures.push_front(Picture{info->width, info->height, exact, {hash[0], hash[1]}, texture});
    if (pictures.size() > kPicturesKept) {
        glDeleteTextures(1, &pictures.back().texture);
        pictures.pop_back();
    }
    return texture;
}

void plotdev_gl_run_slot(const TextDrawParams* p, TextExtentCache* slot)
{
    std::u16string key = run_key(p);
    auto it = runs.find(key);
    if (it == runs.end()) {
        if (runs.size() >= kRunsKept) runs.clear();
        TextExtent box;
        text_run_measure(p, &box);
        ++runs_measured;
        it = runs.emplace(std::move(key), box).first;
    }
    const TextExtent& b = it->second;
    const double m = 0.25;
    *slot = TextExtentCache{int32_t(text_extent_key(p)), 0, TextExtent{b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m}};
}

void plotdev_gl_keep_release()
{
    if (pictures_context == ogl2_shared_context_generation())
        for (const Picture& p : pictures) glDeleteTextures(1, &p.texture);
    pictures.clear();
    runs.clear();
}

int64_t plotdev_gl_pictures_made() { return pictures_made; }
int64_t plotdev_gl_runs_measured() { return runs_measured; }
