// Stand-ins for the CAM depth columns until the attribute columns land: values kept
// in the part's attribute store under private keys.
#include "attributes/attrstore.h"
#include "attributes/partprops.h"
#include "model/model.h"

namespace {

constexpr int32_t kDepth1Key = -9102, kDepth2Key = -9103;

bool in_parts(ProjectModel* model, int i) { return i >= 1 && i <= model->parts.count; }

double depth_get(ProjectModel* model, int i, int32_t key)
{
    double v = 0;
    if (!in_parts(model, i) || attrstore_get_double(&model->part_store, i, key, &v) != 0) return 0;
    return v;
}

}  // namespace

void attr_part_cam_depth1_set(ProjectModel* model, int i, double value, int)
{
    if (in_parts(model, i)) attrstore_set_double(&model->part_store, i, kDepth1Key, value, 0);
}

void attr_part_cam_depth2_set(ProjectModel* model, int i, double value, int)
{
    if (in_parts(model, i)) attrstore_set_double(&model->part_store, i, kDepth2Key, value, 0);
}

double attr_part_cam_depth1_get(ProjectModel* model, int i) { return depth_get(model, i, kDepth1Key); }
double attr_part_cam_depth2_get(ProjectModel* model, int i) { return depth_get(model, i, kDepth2Key); }
