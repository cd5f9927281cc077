// File watches on one inotify descriptor: each watch watches its file's folder; the
// thread looks at the file after every event of that folder and posts what changed.
#include "appearance/texwatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <new>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>

#include "core/filenative.h"
#include "core/memheap.h"
#include "core/str.h"

namespace {

struct Watch {
    int users = 0;
    bool exists = false;
    timespec mtime{};
    off_t size = 0;
    int wd = -1;
    bool ended = false;  // a look failed for another reason than a missing file
    std::string native;  // the file's name on disk
};

using Key = std::tuple<std::u16string, void*, int>;

struct Watcher {
    std::mutex lock;           // the watch table and the queue; the thread takes it per event
    std::map<Key, Watch> watches;
    std::deque<TexWatchMessage> queue;
    TexWatchWakeFn wake_fn = nullptr;
    int inotify = -1;
    int wake = -1;
    std::thread thread;

    // Wakes the thread and waits for it; false when it could not be woken.
    bool stop()
    {
        if (!thread.joinable()) return true;
        const uint64_t one = 1;
        if (write(wake, &one, sizeof one) != sizeof one) return false;
        thread.join();
        return true;
    }

    // A program that ends without closing the watches must not die on a joinable thread.
    ~Watcher()
    {
        if (!stop()) thread.detach();
    }
};

Watcher& watcher()
{
    static Watcher w;
    return w;
}

// 1 when the file is there, 0 when it is not, -1 when it could not be looked at.
int look(const std::string& native, timespec* mtime, off_t* size)
{
    struct stat st;
    if (stat(native.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
    *mtime = st.st_mtim;
    *size = st.st_size;
    return 1;
}

bool waiting(const Watcher& w, const Key& key, int code)
{
    for (const TexWatchMessage& m : w.queue)
        if (m.window == std::get<1>(key) && m.message == std::get<2>(key) && m.code == code &&
            std::get<0>(key) == m.path)
            return true;
    return false;
}

// Called with the lock held.
void post(Watcher& w, const Key& key, int code)
{
    if (!std::get<1>(key) || waiting(w, key, code) || w.queue.size() >= size_t(TEX_WATCH_QUEUE_MAX)) return;
    const std::u16string& path = std::get<0>(key);
    auto* copy = static_cast<char16_t*>(mem_heap_malloc((path.size() + 1) * sizeof(char16_t)));
    if (!copy) return;
    std::memcpy(copy, path.c_str(), (path.size() + 1) * sizeof(char16_t));
    try {
        w.queue.push_back(TexWatchMessage{std::get<1>(key), std::get<2>(key), code, copy});
    } catch (const std::bad_alloc&) {
        mem_heap_free(copy);
        return;
    }
    if (w.queue.size() == 1 && w.wake_fn) w.wake_fn();
}

// Compares the file with what the watch saw last and posts the differences.
void check(Watcher& w, const Key& key, Watch& watch)
{
    timespec mtime{};
    off_t size = 0;
    const int there = watch.ended ? -1 : look(watch.native, &mtime, &size);
    if (there < 0) {
        watch.ended = true;  // as the file's folder stops answering: nothing more is reported
    } else if (there) {
        if (!watch.exists) {
            post(w, key, TEX_WATCH_CREATED);
            watch.exists = true;
        }
        if (mtime.tv_sec != watch.mtime.tv_sec || mtime.tv_nsec != watch.mtime.tv_nsec || size != watch.size) {
            post(w, key, TEX_WATCH_MODIFIED);
            watch.mtime = mtime;
            watch.size = size;
        }
    } else if (watch.exists) {
        post(w, key, TEX_WATCH_DELETED);
        watch.exists = false;
    }
}

void run(Watcher* w)
{
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        pollfd fds[2] = {{w->inotify, POLLIN, 0}, {w->wake, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        const ssize_t n = read(w->inotify, buffer, sizeof buffer);
        if (n <= 0) continue;
        std::lock_guard<std::mutex> guard(w->lock);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            for (auto& [key, watch] : w->watches)
                if (watch.wd == e->wd) check(*w, key, watch);
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
}

bool ensure_thread(Watcher& w)
{
    if (w.inotify >= 0) return true;
    w.inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    w.wake = eventfd(0, EFD_CLOEXEC);
    if (w.inotify < 0 || w.wake < 0) {
        if (w.inotify >= 0) close(w.inotify);
        if (w.wake >= 0) close(w.wake);
        w.inotify = w.wake = -1;
        return false;
    }
    w.thread = std::thread(run, &w);
    return true;
}

std::string folder_of(const std::string& native)
{
    const size_t slash = native.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : native.substr(0, slash);
}

// Removes the folder's inotify watch when no other watch needs it (lock held).
void drop(Watcher& w, std::map<Key, Watch>::iterator it)
{
    const int wd = it->second.wd;
    w.watches.erase(it);
    for (const auto& [key, watch] : w.watches)
        if (watch.wd == wd) return;
    inotify_rm_watch(w.inotify, wd);
}

}  // namespace

TexWatchWakeFn tex_watch_wake_set(TexWatchWakeFn fn)
{
    Watcher& w = watcher();
    std::lock_guard<std::mutex> guard(w.lock);
    const TexWatchWakeFn old = w.wake_fn;
    w.wake_fn = fn;
    return old;
}

int tex_watch_message_take(TexWatchMessage* out)
{
    Watcher& w = watcher();
    std::lock_guard<std::mutex> guard(w.lock);
    if (w.queue.empty()) return 0;
    *out = w.queue.front();
    w.queue.pop_front();
    return 1;
}

int tex_watch_start(const char16_t* path, void* window, int message)
{
    if (!path || !*path) return -1;
    Watcher& w = watcher();
    try {
        std::lock_guard<std::mutex> guard(w.lock);
        const Key key{path, window, message};
        if (auto it = w.watches.find(key); it != w.watches.end()) {
            ++it->second.users;
            return it->second.exists ? 1 : 0;
        }
        if (!ensure_thread(w)) return -1;
        Watch watch;
        watch.users = 1;
        watch.native = file_native_path(path);
        watch.exists = look(watch.native, &watch.mtime, &watch.size) > 0;
        watch.wd = inotify_add_watch(w.inotify, folder_of(watch.native).c_str(),
                                     IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                         IN_MODIFY);
        if (watch.wd < 0) return -1;
        const bool exists = watch.exists;
        w.watches.emplace(key, std::move(watch));
        return exists ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

void tex_watch_stop(const char16_t* path, void* window, int message)
{
    if (!path) return;
    Watcher& w = watcher();
    std::lock_guard<std::mutex> guard(w.lock);
    auto it = w.watches.find(Key{path, window, message});
    if (it == w.watches.end()) return;
    if (--it->second.users <= 0) drop(w, it);
}

void tex_watch_close_all()
{
    Watcher& w = watcher();
    if (!w.stop()) return;
    std::lock_guard<std::mutex> guard(w.lock);
    w.watches.clear();
    for (TexWatchMessage& m : w.queue) mem_heap_free(m.path);
    w.queue.clear();
    if (w.inotify >= 0) close(w.inotify);
    if (w.wake >= 0) close(w.wake);
    w.inotify = w.wake = -1;
}

int tex_watch_count()
{
    Watcher& w = watcher();
    std::lock_guard<std::mutex> guard(w.lock);
    return int(w.watches.size());
}

int tex_watch_queued()
{
    Watcher& w = watcher();
    std::lock_guard<std::mutex> guard(w.lock);
    return int(w.queue.size());
}
