// The fields of a leader, where its end lies in the model, and appending leaders. The
// records themselves are in annotation/texttab.h. Getters of a bad index answer 0;
// setters then do nothing.
#pragma once

struct ProjectModel;

// The style a new leader is drawn with.
struct LeaderStyle {
    int pen;
    int line_type;
    double knee;
    double arrow;
};

int leader_text_id_get(ProjectModel* model, int i);
void leader_text_id_set(ProjectModel* model, int i, int v);
int leader_part_id_get(ProjectModel* model, int i);
void leader_part_id_set(ProjectModel* model, int i, int v);
int leader_point_no_get(ProjectModel* model, int i);
void leader_point_no_set(ProjectModel* model, int i, int v);
void leader_end_get(ProjectModel* model, int i, double* x, double* y);
void leader_end_set(ProjectModel* model, int i, double x, double y);
int leader_pen_get(ProjectModel* model, int i);
void leader_pen_set(ProjectModel* model, int i, int v);
int leader_line_type_get(ProjectModel* model, int i);
void leader_line_type_set(ProjectModel* model, int i, int v);
double leader_knee_get(ProjectModel* model, int i);
void leader_knee_set(ProjectModel* model, int i, double v);
int leader_side_get(ProjectModel* model, int i);
void leader_side_set(ProjectModel* model, int i, int v);
double leader_arrow_get(ProjectModel* model, int i);
void leader_arrow_set(ProjectModel* model, int i, double v);
int leader_mark_get(ProjectModel* model, int i);

// The end's part as a part index; 0 when none.
int leader_part_get(ProjectModel* model, int i);
// The end's global point index, the part's first point + number - 1, not held to the
// part's own points; 0 when the end is free.
int leader_point_index(ProjectModel* model, int i);
// Stores the in-plane coordinates of (x, y, z) for the view kind of text t as the end.
void leader_end_set_3d(ProjectModel* model, int i, int t, double x, double y, double z);
// The end as a model point: 1 with the attached point while it lies in the point
// table (also one of the next part's), else 0 with the free end
// in the plane of text t's view kind. All 0 for a bad leader.
int leader_end_3d(ProjectModel* model, int i, int t, double* x, double* y, double* z);
// Grows the records by one with all fields set (mark 0): the new index, 0 when the
// growth fails.
int leader_append(ProjectModel* model, int text_id, int point_no, int part_id, double end_x, double end_y, int side,
                  const LeaderStyle& style);
// Appends copies of leaders 1..n of other (not their marks); 0, or -8001.
int leader_append_from(ProjectModel* model, int n, ProjectModel* other);
