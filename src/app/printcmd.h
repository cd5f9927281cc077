// The print command: the print dialog, then the chosen sheets printed on the chosen
// printer; the printer is remembered in the sheet the plot view shows.
#pragma once

struct CmdArg;
struct ProjectModel;

int print_cmd(ProjectModel* model, int id, CmdArg* arg);
