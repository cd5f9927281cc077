// Redraw broadcast to every registered view window.
#pragma once

struct ProjectModel;

// After a model change that must be drawn: the points rule, then every registered
// window is marked dirty and the main frame repainted.
void view_redraw_all();
void view_redraw_all(ProjectModel* model);
// The same without the points rule.
void view_invalidate_all();
// Pending repaints of every registered window happen at once.
void view_refresh_all();
