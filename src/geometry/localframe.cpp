/*
 * Converts points and directions between world coordinates and the project's local system, and
 * loads the design worlds from a project file. The conversions on the model fetch its frame record
 * and pass it to the frame versions, which share one routine and differ only in the matrix and in
 * when the origin is applied. Switching the system on or off touches the active flag alone, so
 * origin and rotation survive while it is off.
 */
#include "geometry/localframe.h"

#include <cstring>

#include "attributes/attrstore.h"
#include "core/matrix.h"
#include "model/modelframe.h"
#include "model/worldtab.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"

namespace {

// out = m (in + sign * origin) for sign -1, m in + origin for sign +1, or the
// input unchanged while the frame is inactive.
void frame_apply(const LocalFrame* frame, const double* m, double* out, const double* in, int sign)
{
    if (!frame->active) {
        // The copy tolerates overlapping arrays, and is skipped when both are the same.
        if (out != in) std::memmove(out, in, 3 * sizeof(double));
        return;
    }
    const Point3& o = frame->origin;
    // The input is copied before anything is written, which is what lets out be the same array as
    // in.
    Point3 p{in[0], in[1], in[2]}, r;
    // The origin comes off before the rotation here and goes on after it below, so the two
    // directions undo each other. With origin (10, 0, 0), the world point (10, 5, 0) is rotated as
    // (0, 5, 0); a direction is rotated as it stands.
    if (sign < 0) p = {p.x - o.x, p.y - o.y, p.z - o.z};
    math_mat3_apply_point(&r, m, &p);
    if (sign > 0) r = {r.x + o.x, r.y + o.y, r.z + o.z};
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.z;
}

}  // namespace

void scene_frame_world_to_local(const LocalFrame* frame, double* out, const double* in,
                                int subtract_origin)
{
    frame_apply(frame, frame->world_to_local, out, in, subtract_origin ? -1 : 0);
}

void scene_frame_local_to_world(const LocalFrame* frame, double* out, const double* in,
                                int add_origin)
{
    frame_apply(frame, frame->local_to_world, out, in, add_origin ? 1 : 0);
}

void scene_world_to_local(ProjectModel* model, double* out, const double* in, int subtract_origin)
{
    scene_frame_world_to_local(model_local_frame(model), out, in, subtract_origin);
}

void scene_local_to_world(ProjectModel* model, double* out, const double* in, int add_origin)
{
    scene_frame_local_to_world(model_local_frame(model), out, in, add_origin);
}

int scene_local_coords_active(ProjectModel* model)
{
    return model_local_frame(model)->active;
}

int scene_local_coords_enable(ProjectModel* model, int value)
{
    LocalFrame* f = model_local_frame(model);
    int previous = f->active;
    // Only the low byte counts, so 256 would switch the system off.
    f->active = (uint8_t)(value & 0xFF);
    return previous;
}

// Gives the stored values even while the system is inactive; a caller that cares must ask for the
// state separately.
void scene_local_frame_get(ProjectModel* model, Point3* origin, double* rotation)
{
    const LocalFrame* f = model_local_frame(model);
    *origin = f->origin;
    std::memcpy(rotation, f->world_to_local, sizeof f->world_to_local);
}

void scene_local_frame_inverse_get(ProjectModel* model, Point3* origin, double* rotation)
{
    const LocalFrame* f = model_local_frame(model);
    *origin = f->origin;
    std::memcpy(rotation, f->local_to_world, sizeof f->local_to_world);
}

int scene_local_coords_blocks_read(ProjectModel* model, FILE* file, ProjFileReader* reader)
{
    const int n = projfile_block_count(BLK_MANY_WLD_OWN_PID, reader);
    if (n <= 0) return 0;
    // The ids are read in slices, so that a count the file cannot back
    // never sizes an allocation: a short block fails the read instead.
    int32_t ids[256];
    for (int done = 0; done < n;) {
        int k = n - done < 256 ? n - done : 256;
        // The first slice opens the block and the later ones continue where the last stopped; 600
        // ids arrive as 256, 256 and 88.
        int rc = done == 0 ? projfile_block_read(file, ids, k, PF_TYPE_INT32, BLK_MANY_WLD_OWN_PID, reader)
                           : projfile_block_read_next(file, ids, k, PF_TYPE_INT32, BLK_MANY_WLD_OWN_PID, reader);
        if (rc < 0) return rc;
        for (int i = 0; i < k; ++i) {
            int index = model_world_add(model);
            if (index < 0) return index;
            model_world_set_id(model, index, ids[i]);
        }
        done += k;
    }
    AttrStore* store = model_world_attrs(model);
    if (!store) return -8004;
    attrstore_free(store);  // the stored attributes, keys among them, replace the new ones
    // The attributes are read for n worlds, so the worlds have to be added first, in the order of
    // their ids in the file.
    return attrstore_read_blocks(file, store, n, BLK_MWLD_ATTR2_REF, BLK_MWLD_ATTR2_CONTROL,
                                 BLK_MWLD_ATTR2_DOUBLE, BLK_MWLD_ATTR2_INTEGER, BLK_MWLD_ATTR2_STR_IDX,
                                 BLK_MWLD_ATTR2_STR_LEN, BLK_MWLD_ATTR2_STR_TXT, reader);
}
