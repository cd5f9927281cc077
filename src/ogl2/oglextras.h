// The extras stage of a view's render: the annotations placed in the view (dimensions,
// section lines and titles, symbols, texts, leaders, part labels and marks) drawn in a
// fixed order through an OpenGL draw sink.
#pragma once

struct DisplayRecord;
struct DrawSink;
struct OverlayCanvas;
struct ProjectModel;
struct ViewRecord;
struct ViewRect;
struct ViewTransform;

// 0.
int ogl2_pass_extras(ProjectModel* model, const DisplayRecord& display, OverlayCanvas* canvas,
                     const ViewRecord& record, const ViewRect& rect, const ViewTransform& transform, int sheet,
                     int entity);
// Symbols (only without a section), texts and leaders; without a section also the part
// labels, the edge-band labels and processing marks when shown, and the measurement
// list's arrows. 0.
int ogl2_easydraws_various_am_objekt_zeichnen(ProjectModel* model, const ViewRecord& record,
                                              const ViewTransform& transform, int section_number, DrawSink* sink,
                                              int sheet, int entity);
