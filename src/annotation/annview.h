// Drawing what is placed in a view through a draw sink: dimensions, section lines and
// titles, 2-D symbols, texts, leaders, part labels, edge-band labels, processing marks
// and the arrows of the mark list. The renderer's extras stage calls them in a
// fixed order. Each reports its stage to the recorder below.
#pragma once

struct DrawSink;
struct FlatTextSettings;
struct PartLabelList;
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
// Part labels of the boards shown in a plan (kind 1) or axonometric (kind 5) view: built
// into list (annotation/partlabel.h), drawn, freed. path: 0 the 3D view and the direct
// path of a model view on a sheet, 1 or 2 the partial views; text_mode 0 draws none.
// Writes 1.3 x the label height (model units) to *circle_size, the processing marks'
// size on sheets. The number of labels, or -8003 without model or list.
int annot_part_labels_build(ProjectModel* model, const ViewTransform* vt, int view_kind, int sheet, int entity,
                            int path, int text_mode, double* circle_size, PartLabelList* list);
void annot_part_labels_draw(DrawSink* sink, const ViewTransform* vt, const ViewRecord* record,
                            const PartLabelList* list);
// Frees every item's texts and the items; the list is zero afterwards.
void annot_part_labels_free(PartLabelList* list);
// 1 when "Zeige_umleimer" is on and a part shown in a view of that kind has a banded edge.
int annot_banding_labels_needed(ProjectModel* model, int view_kind);
// The model keeps the list: rebuilt for another view kind, after the model dropped it,
// and always on path 1; nothing on path 2.
void annot_banding_labels_draw(ProjectModel* model, DrawSink* sink, const ViewRecord* record, const ViewTransform* vt,
                               const FlatTextSettings* settings, int sheet, int entity, int path);
// 1 when "Zeige_fraes_saege" is on and a part shown in a view of that kind has an edge
// whose banding entry carries a state.
int annot_process_marks_needed(ProjectModel* model, int view_kind);
// size: the part labels' circle size on sheets (path 0 draws 20.25 units wide marks).
void annot_process_marks_draw(ProjectModel* model, DrawSink* sink, int view_kind, const ViewTransform* vt, double size,
                              int path, int sheet, int entity);
// The arrows of the model's mark list (model/millmark.h).
void annot_arrow_marks_draw(ProjectModel* model, DrawSink* sink, const ViewTransform* vt);
// One processing arrow from start toward end (model points) in pen, size wide.
void sink_draw_process_arrow(DrawSink* sink, const double* start, const double* end, int pen, const ViewTransform* vt,
                             double size);

// Each drawer above reports its name and sink here on entry (tests follow the order of
// the stages with it); returns the previous recorder.
using AnnotDrawRecorder = void (*)(const char* name, const DrawSink* sink);
AnnotDrawRecorder annot_draw_recorder_set(AnnotDrawRecorder fn);
void annot_draw_note(const char* name, const DrawSink* sink);
