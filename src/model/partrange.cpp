#include "model/partrange.h"

#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/parttab.h"
#include "model/pointtab.h"

PartRange model_part_range_of(ProjectModel* model, PartRangeKind kind, int part)
{
    PartRange r{0, -1};
    switch (kind) {
    case RANGE_POINTS: model_part_point_range(model, part, &r.first, &r.last); break;
    case RANGE_EDGES: model_part_edge_range(model, part, &r.first, &r.last); break;
    case RANGE_FACES: model_part_face_range(model, part, &r.first, &r.last); break;
    }
    return r;
}

void model_part_range_first_set(ProjectModel* model, PartRangeKind kind, int part, int first)
{
    switch (kind) {
    case RANGE_POINTS: model_part_first_point_set(model, part, first); break;
    case RANGE_EDGES: model_part_first_edge_set(model, part, first); break;
    case RANGE_FACES: model_part_first_face_set(model, part, first); break;
    }
}

void model_part_range_last_set(ProjectModel* model, PartRangeKind kind, int part, int last)
{
    switch (kind) {
    case RANGE_POINTS: model_part_last_point_set(model, part, last); break;
    case RANGE_EDGES: model_part_last_edge_set(model, part, last); break;
    case RANGE_FACES: model_part_last_face_set(model, part, last); break;
    }
}

void model_part_range_set(ProjectModel* model, PartRangeKind kind, int part, PartRange r)
{
    model_part_range_first_set(model, kind, part, r.first);
    model_part_range_last_set(model, kind, part, r.last);
}

int model_range_table_count(ProjectModel* model, PartRangeKind kind)
{
    switch (kind) {
    case RANGE_POINTS: return model_point_count(model);
    case RANGE_EDGES: return model_edge_count(model);
    default: return model_face_count(model);
    }
}
