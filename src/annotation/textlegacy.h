// The texts and leaders of the annotations as the legacy text reader fills them.
#pragma once
#include <cstdint>

struct ProjectModel;

struct TextDrawParams {
    const char16_t* text;
    const char16_t* face;
    double size;
    double size2;
    int32_t style;
};

struct TextExtent {
    double x0, y0, x1, y1;
};

int textlegacy_count_set(ProjectModel* model, int n);
int textlegacy_table_reserve(ProjectModel* model, int n);
int textlegacy_id_get(ProjectModel* model, int i);
void textlegacy_position_get(ProjectModel* model, int i, double* x, double* y);
// Setters of text i (1-based); -2 for a bad index.
int textlegacy_string_set(ProjectModel* model, int i, const char16_t* text);
int textlegacy_id_set(ProjectModel* model, int i, int id);
int textlegacy_alignment_set(ProjectModel* model, int i, int value);
int textlegacy_first_int_set(ProjectModel* model, int i, int value);
int textlegacy_position_set(ProjectModel* model, int i, double x, double y);
int textlegacy_width_set(ProjectModel* model, int i, double width);
int textlegacy_angle_set(ProjectModel* model, int i, double degrees);
// Layers outside 1..256 become 1.
int textlegacy_layer_set(ProjectModel* model, int i, int layer);
int textlegacy_pen_set(ProjectModel* model, int i, int pen);
int textlegacy_centred_set(ProjectModel* model, int i, int on);
int textlegacy_bold_set(ProjectModel* model, int i, int on);
int textlegacy_italic_set(ProjectModel* model, int i, int on);
int textlegacy_height_set(ProjectModel* model, int i, double height);
int textlegacy_second_size_set(ProjectModel* model, int i, double value);
int textlegacy_face_set(ProjectModel* model, int i, const char16_t* face);
// The extent of a laid-out text.
void text_extent_get(const TextDrawParams* params, TextExtent* out);

struct LeaderRecord {
    int32_t text_id;
    int32_t int1, int2;
    int32_t value1, value2;
    double value3, value4;
    double dx, dy;  // from the leader point to the text's position
    int32_t kind;   // 1 or 7
};
int textlegacy_leader_table_reserve(ProjectModel* model, int n);
int textlegacy_leader_set(ProjectModel* model, int i, const LeaderRecord* record);
