// Stand-in until material textures are resolved by their owner: the texture asset's
// file reference, loaded through the renderer's texture cache.
#include "appearance/mattex.h"

#include "appearance/mat.h"
#include "model/fileref.h"
#include "ogl2/ogltexcache.h"

uint32_t mat_texture_load(ProjectModel* model, int material)
{
    const int id = mat_texture_asset_get(model, material);
    const int ref = id > 0 ? fileref_index_from_id(model, id) : 0;
    char16_t path[260];
    if (ref <= 0 || fileref_path_get(model, path, 260, ref) < 0 || !path[0]) return 0;
    if (ogl2_texture_cache_load(path, TEXCACHE_KIND_PICTURE, 0) < 0) return 0;
    return ogl2_texture_cache_lookup(path, TEXCACHE_KIND_PICTURE, nullptr);
}
