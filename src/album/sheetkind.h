// Sheet entity kinds: what a type code stands for. Positive codes are model views whose
// code names the orientation; negative codes are the other elements. Codes the table
// does not know answer 0 to every question.
#pragma once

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
