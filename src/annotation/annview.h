// Drawing what is placed in a view through a draw sink: dimensions, section lines and
// titles, 2-D symbols, texts, leaders, part labels, edge-band labels, processing marks
// and the arrows of the measurement list. The renderer's extras stage calls them in a
// fixed order. Each reports its call to the recorder below; those whose drawers have not
// landed yet draw nothing.
#pragma once

struct DrawSink;
struct ProjectModel;
struct ViewRecord;
struct ViewTransform;

// Dimensions: annotation/dimdrawer.h.
int dim_draw_all(ProjectModel* model, DrawSink* sink, const ViewRecord* record, const ViewTransform* vt, int sheet,
                 int entity);
int sect_lines_draw(ProjectModel* model, DrawSink* sink, const ViewRecord* record, const ViewTransform* vt, int sheet,
                    int entity);
// section_number: the section a plot element cuts out, 0 none.
int sect_titles_draw(ProjectModel* model, DrawSink* sink, const ViewRecord* record, const ViewTransform* vt,
                     int section_number, int sheet, int entity);
int symbol_draw_all(ProjectModel* model, DrawSink* sink, const ViewRecord* record, int sheet, int entity);
int text_draw_all(ProjectModel* model, DrawSink* sink, const ViewRecord* record, int sheet, int entity);
int leader_draw_all(ProjectModel* model, DrawSink* sink, const ViewRecord* record, int sheet, int entity);
// The part-label list of one view: built, drawn, freed.
int annot_part_labels_build(ProjectModel* model, const ViewRecord* record, const ViewTransform* vt, int sheet,
                            int entity);
void annot_part_labels_draw(ProjectModel* model, DrawSink* sink, const ViewTransform* vt);
void annot_part_labels_free(ProjectModel* model);
// 1 when their display option is on.
int annot_banding_labels_needed(ProjectModel* model);
void annot_banding_labels_draw(ProjectModel* model, DrawSink* sink, const ViewTransform* vt);
int annot_process_marks_needed(ProjectModel* model);
void annot_process_marks_draw(ProjectModel* model, DrawSink* sink, const ViewTransform* vt);
void annot_measure_arrows_draw(ProjectModel* model, DrawSink* sink, const ViewTransform* vt);

// Each of the bodies above that does not draw yet reports its name and sink here (tests
// follow the order of the stages with it); returns the previous recorder.
using AnnotDrawRecorder = void (*)(const char* name, const DrawSink* sink);
AnnotDrawRecorder annot_draw_recorder_set(AnnotDrawRecorder fn);
// Drawers that do draw report their stage here too, so the order stays visible.
void annot_draw_note(const char* name, const DrawSink* sink);
