// Sheet entity kinds: what a type code stands for. Positive codes are model views whose
// code names the orientation; negative codes are the other elements. Codes the table
// does not know answer 0 to every question.
#pragma once
#include <cstdint>

// The type code an entity stores; the predicates below take it as a plain int.
using SheetEntityKind = int32_t;

// 1 for a positive model-view code.
int sheet_kind_is_section_kind(int code);
// 1 for view-like elements: model, section, part-set and partial views, views with
// graphics and frame-only elements.
int sheet_kind_is_view(int code);
// 1 for 2-D graphics drawn from the graphics record (labels included).
int sheet_kind_is_graphics(int code);
// Graphics, or the plain 2-D graphics code -5.
int sheet_kind_draws_graphics(int code);
// The older plot-dimension codes -14 and -19 read as -23.
int sheet_kind_normalize(int code);
// Positive model-view codes drawn as view kind 5, 6, or an orthographic kind (-3..3).
int sheet_kind_is_view6(int code);
int sheet_kind_is_view123(int code);
// Single-code questions.
int sheet_kind_is_section_view(int code);  // -4
int sheet_kind_is_bitmap(int code);        // -1
int sheet_kind_is_view7(int code);         // -7
int sheet_kind_is_view8(int code);         // -8
int sheet_kind_is_text(int code);          // -10
int sheet_kind_is_dimension(int code);     // -23 (the older codes are not)
int sheet_kind_is_list_table(int code);    // -25
int sheet_kind_is_code_image(int code);    // -26 QR code, -27 barcode
int sheet_kind_is_partset_view(int code);  // -31
int sheet_kind_is_frame(int code);         // -32
int sheet_kind_is_view33(int code);        // -33
int sheet_kind_is_view34(int code);        // -34
int sheet_flag_not(int value);
// A view kind as a type code: -1, -2, -3 become 11, 12, 13; the rest stay.
int sheet_view_kind_to_code(int view_kind);

// The same questions of an entity's code (older dimension codes as -23, 0 when missing).
struct ProjectModel;
int sheet_entity_is_section_kind(ProjectModel* model, int sheet, int entity);
int sheet_entity_is_view(ProjectModel* model, int sheet, int entity);
int sheet_entity_draws_graphics(ProjectModel* model, int sheet, int entity);
int sheet_entity_is_view6(ProjectModel* model, int sheet, int entity);
int sheet_entity_is_section_view(ProjectModel* model, int sheet, int entity);
int sheet_entity_is_view8(ProjectModel* model, int sheet, int entity);
int sheet_entity_is_text(ProjectModel* model, int sheet, int entity);
int sheet_entity_is_label18(ProjectModel* model, int sheet, int entity);
int sheet_entity_is_label24(ProjectModel* model, int sheet, int entity);
int sheet_entity_is_dimension(ProjectModel* model, int sheet, int entity);
int sheet_entity_is_list_table(ProjectModel* model, int sheet, int entity);
int sheet_entity_is_partset_view(ProjectModel* model, int sheet, int entity);
int sheet_entity_is_view34(ProjectModel* model, int sheet, int entity);
