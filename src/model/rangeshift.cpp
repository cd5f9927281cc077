#include "model/rangeshift.h"

#include "model/model.h"

int model_point_table_shift(ProjectModel* model, int a, int n, int part)
{
    if (n <= 0 || a < 1) return 0;
    if (model_point_room_short(model, n)) {
        if (int rc = model_point_table_grow(model, n > 100 ? n : 100); rc < 0) return rc;
    }
    model_point_range_insert(model, a, n);
    if (part >= 1 && part <= model->parts.count) {
        model_part_last_point_set(model, part, model_part_last_point(model, part) + n);
        model_part_point_ranges_shift(model, part + 1, model->parts.count, n);
    }
    return 0;
}
