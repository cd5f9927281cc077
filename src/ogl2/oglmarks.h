// Marked (selected) objects as the builders bake them into the geometry: a part's own
// mark and one int per edge, face or point of the part.
#pragma once

struct PartMarks {
    int part_marked;
    int first;   // global index of element 0 of the list below
    int count;
    int* marks;  // one int per element of the part (1 marked), or null
    int* face_marks;
    int face_first, face_count;
};

// -1 no memory, 0 marks not shown or no parts, 1 already built, 2 built now. The getters
// build the tables when needed; the render of a view frees them when it has drawn it.
int ogl2_mark_tables_build();
void ogl2_mark_tables_free();
void ogl2_part_edge_marks_get(int part, PartMarks* marks);
void ogl2_part_point_marks_get(int part, PartMarks* marks);
void ogl2_part_edge_marks_free(PartMarks* marks);
void ogl2_part_point_marks_free(PartMarks* marks);
// Non-zero when the part, the edge or one of its two faces is marked.
int ogl2_edge_is_marked(int part, int edge, const PartMarks* marks);
int ogl2_point_is_marked(int point, const PartMarks* marks);
