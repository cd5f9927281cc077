// File watching of picture files: the texture cache and the panorama loader register
// every file they load; when it is created, changed or deleted, a message with the code
// 1 (deleted), 2 (created) or 3 (modified) and a heap copy of the path goes to the
// window's queue, which the UI thread drains. A watch without a window reports nothing.
// One inotify thread serves every watch.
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

// At most this many messages wait; a message equal to one still waiting (path, window,
// message and code) is not queued again, so a file saved in many writes costs one.
enum : int { TEX_WATCH_QUEUE_MAX = 256 };

// Called on the watch thread when a message arrives in an empty queue, so that the UI
// thread comes to drain it (null: nobody is told). Returns the previous function.
using TexWatchWakeFn = void (*)();
TexWatchWakeFn tex_watch_wake_set(TexWatchWakeFn wake);
// Takes the oldest queued message: 1, or 0 when there is none.
int tex_watch_message_take(TexWatchMessage* out);

// 1 when the file exists, 0 when not, -1 when no watch could be set up. Equal
// arguments share one watch; each start needs its stop.
int tex_watch_start(const char16_t* path, void* window, int message);
void tex_watch_stop(const char16_t* path, void* window, int message);
// Ends every watch and the watch thread and frees the queue (at exit).
void tex_watch_close_all();
// Number of watches (distinct path, window, message), and of messages waiting.
int tex_watch_count();
int tex_watch_queued();
