// Redraw broadcast to every registered view window.
#pragma once

void view_redraw_all();
