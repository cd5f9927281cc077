// File watching of picture files: the texture cache and the panorama loader register
// every file they load; when it is created, changed or deleted, a message with the code
// 1 (deleted), 2 (created) or 3 (modified) and a heap copy of the path goes to the
// window's queue. One inotify thread serves every watch.
#pragma once

enum : int {
    TEX_WATCH_DELETED = 1,
    TEX_WATCH_CREATED = 2,
    TEX_WATCH_MODIFIED = 3,
    TEX_WATCH_MSG_TEXTURE = 32789,   // picture textures
    TEX_WATCH_MSG_PANORAMA = 32790,  // the background panorama
};

struct TexWatchMessage {
    void* window;
    int message;
    int code;
    char16_t* path;  // the receiver frees it with mem_heap_free
};

// Where messages go: a function called on the watch thread (the UI posts them to its
// own queue). Null (the default) keeps them in a queue that tex_watch_message_take
// drains. Returns the previous function.
using TexWatchPostFn = void (*)(const TexWatchMessage* message);
TexWatchPostFn tex_watch_post_set(TexWatchPostFn post);
// Takes the oldest queued message: 1, or 0 when there is none.
int tex_watch_message_take(TexWatchMessage* out);

// 1 when the file exists, 0 when not, -1 when no watch could be set up. Equal
// arguments share one watch; each start needs its stop.
int tex_watch_start(const char16_t* path, void* window, int message);
void tex_watch_stop(const char16_t* path, void* window, int message);
// Ends every watch and the watch thread (at exit).
void tex_watch_close_all();
// Number of watches (distinct path, window, message).
int tex_watch_count();
