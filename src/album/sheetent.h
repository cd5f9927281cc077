// Sheet entities as the annotation side sees them: the entity count of a sheet, the
// three dimension records a plot-dimension entity owns. Deletion: album/sheetentops.h.
#pragma once

struct ProjectModel;
struct DimRecord;
struct DimDrawCache;
struct DimTextSlots;

int sheet_entity_count(ProjectModel* model, int sheet);
// The plot dimension's records; none for a missing entity or one without records.
DimRecord* sheet_entity_dim_record1(ProjectModel* model, int sheet, int entity);
DimDrawCache* sheet_entity_dim_record2(ProjectModel* model, int sheet, int entity);
DimTextSlots* sheet_entity_dim_record3(ProjectModel* model, int sheet, int entity);
// The persistent ids of the two entities a plot dimension's ends are attached to.
void sheet_dimension_set_attached(ProjectModel* model, int sheet, int entity, int first, int second);
