// The windows of the input sessions as the session layer reaches them: a session's dialog
// is disabled while a nested session runs over it and enabled and brought to the front
// again when that session ends, and a session that wants typed input reads the input
// area's text.
#pragma once

struct InputHooks;

// Fills the window and input-area members of the session hooks with the toolkit's:
// graceful disable of auto dialogs, enabling, activating and focusing other windows,
// and the input area's text reader.
void ui2_session_window_hooks_fill(InputHooks* hooks);
