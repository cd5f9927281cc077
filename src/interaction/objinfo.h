// Object information of a part (its name, group, material, position number and
// principal lengths) and the part's principal frame.
#pragma once

struct CmdArg;
struct Point3;
struct PartFrame;
struct ProjectModel;

// Command 43467 on the part index in the int argument: -1 for a missing argument or a
// bad index, else the message's result (non-negative when it was shown).
int sel_object_info_popup(ProjectModel* model, CmdArg* arg);
// The part's three lengths and unit axes, each axis turned to point along its largest
// component; equal lengths are ordered by the axes' x components unless the part has a
// marker edge (pen 20). The local coordinate system is off for the computation and
// restored after it.
void part_principal_frame(ProjectModel* model, int part, double* lengths, Point3* axes, PartFrame* frame);
