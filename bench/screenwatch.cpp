#include "screenwatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr int kScreenW = 1280, kScreenH = 1024;
constexpr int kGridW = 64, kGridH = 64;  // cells of 20 x 16 pixels
constexpr auto kPollGap = std::chrono::milliseconds(15);
// A picture counts as final once neither it nor the program has moved for this long.
constexpr double kSettleS = 1.5;

using Signature = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

} // namespace

struct ScreenWatch {
    pid_t server = -1;
    Display* display = nullptr;
    std::string name;
};

namespace {

// Mean brightness per cell, every second pixel of every second row.
int screen_signature(Display* display, Signature* out)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, kScreenW, kScreenH, AllPlanes, ZPixmap);
    if (!image) return -8003;
    std::vector<uint32_t> sums(size_t(kGridW) * kGridH, 0);
    const int cw = kScreenW / kGridW, ch = kScreenH / kGridH;
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int y = 0; y < kScreenH; y += 2)
        for (int x = 0; x < kScreenW; x += 2) {
            uint32_t p = 0;
            if (direct)
                std::memcpy(&p, image->data + size_t(y) * size_t(image->bytes_per_line) + size_t(x) * 4, 4);
            else
                p = uint32_t(XGetPixel(image, x, y));
            const uint32_t lum = ((p >> 16) & 255) * 3 + ((p >> 8) & 255) * 4 + (p & 255);  // 0..2040
            sums[size_t(y / ch) * kGridW + size_t(x / cw)] += lum;
        }
    XDestroyImage(image);
    const uint32_t per_cell = uint32_t(cw / 2) * uint32_t(ch / 2) * 8;
    out->resize(sums.size());
    for (size_t i = 0; i < sums.size(); ++i) (*out)[i] = uint8_t(sums[i] / per_cell);
    return 0;
}

// The same picture: at most 1% of cells differ by more than a few levels, which lets
// a frame drawn without multisampling match the same frame drawn with it.
bool same_picture(const Signature& a, const Signature& b)
{
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += std::abs(int(a[i]) - int(b[i])) > 6;
    return differ * 100 <= a.size();
}

// User plus system time of the process and all its threads, in clock ticks.
long cpu_ticks(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE* f = std::fopen(path, "r");
    if (!f) return -1;
    char text[1024] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    const char* p = std::strrchr(text, ')');  // the name may hold spaces
    if (!p || n == 0) return -1;
    long utime = 0, stime = 0;
    // Fields after the name: state, then 10 numbers, then utime and stime.
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime) != 2) return -1;
    return utime + stime;
}

// The child's environment: ours with env's NAME=VALUE entries and DISPLAY in place of our
// own, made before the fork (the child of a process with threads only execs).
std::vector<std::string> child_environment(const std::vector<std::string>& env, const std::string& display)
{
    std::vector<std::string> out = env;
    out.push_back("DISPLAY=" + display);
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        const size_t n = eq ? size_t(eq - *e) + 1 : std::strlen(*e);
        bool replaced = false;
        for (const std::string& o : out) replaced = replaced || o.compare(0, n, *e, n) == 0;
        if (!replaced) out.push_back(*e);
    }
    return out;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& display)
{
    std::vector<std::string> environment = child_environment(env, display);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
    }
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
}

void end_child(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The largest window one level below a top-level window (the drawing area inside a
// frame), or the top-level window itself when it has no children.
void largest_view(Display* display, LaunchTiming* out)
{
    Window root_back, parent, *tops = nullptr;
    unsigned int ntops = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root_back, &parent, &tops, &ntops)) return;
    auto consider = [&](Window w) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable &&
            a.width * a.height > out->view_width * out->view_height) {
            out->view_width = a.width;
            out->view_height = a.height;
        }
    };
    for (unsigned int i = 0; i < ntops; ++i) {
        Window* kids = nullptr;
        unsigned int nkids = 0;
        if (XQueryTree(display, tops[i], &root_back, &parent, &kids, &nkids) && nkids > 0)
            for (unsigned int k = 0; k < nkids; ++k) consider(kids[k]);
        else
            consider(tops[i]);
        if (kids) XFree(kids);
    }
    if (tops) XFree(tops);
}

struct Read {
    double t;
    Signature picture;
};

// Reads the screen until the picture has settled; the reads in order.
int watch_until_settled(Display* display, const Signature& blank, pid_t child, Clock::time_point t0, double timeout_s,
                        std::vector<Read>* reads, bool* ended)
{
    double moved = 0, cpu_at = 0;
    long cpu_last = cpu_ticks(child);
    for (;;) {
        std::this_thread::sleep_for(kPollGap);
        Read r{seconds_since(t0), {}};
        if (screen_signature(display, &r.picture) != 0) return -8003;
        if (waitpid(child, nullptr, WNOHANG) == child) {
            *ended = true;  // reaped: its number may be another process's by now
            return -8003;
        }
        if (reads->empty() || !same_picture(reads->back().picture, r.picture)) moved = r.t;
        // Busy means more than a tenth of one core since the last sample.
        if (r.t - cpu_at >= 0.25) {
            const long cpu = cpu_ticks(child);
            if (cpu < 0 || cpu_last < 0 || double(cpu - cpu_last) / double(sysconf(_SC_CLK_TCK)) > 0.1 * (r.t - cpu_at))
                moved = std::max(moved, r.t);
            cpu_last = cpu;
            cpu_at = r.t;
        }
        const bool shown = !same_picture(blank, r.picture);
        reads->push_back(std::move(r));
        if (shown && reads->back().t - moved >= kSettleS) return 0;
        if (reads->back().t > timeout_s) return -8003;
    }
}

} // namespace

int screen_watch_open(ScreenWatch** out)
{
    int fds[2];
    if (pipe(fds) != 0) return -8003;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-ac",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char number[32] = {};
    const ssize_t n = pid > 0 ? read(fds[0], number, sizeof number - 1) : -1;
    close(fds[0]);
    auto* watch = new ScreenWatch;
    watch->server = pid;
    watch->name = ":" + std::string(number, n > 0 ? size_t(n) : 0);
    while (!watch->name.empty() && (watch->name.back() == '\n')) watch->name.pop_back();
    if (n > 0) watch->display = XOpenDisplay(watch->name.c_str());
    if (!watch->display) {
        screen_watch_close(watch);
        return -8003;
    }
    *out = watch;
    return 0;
}

void screen_watch_close(ScreenWatch* watch)
{
    if (!watch) return;
    if (watch->display) XCloseDisplay(watch->display);
    if (watch->server > 0) end_child(watch->server);
    delete watch;
}

int screen_watch_launch(ScreenWatch* watch, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        double timeout_s, LaunchTiming* out)
{
    Signature blank;  // the empty screen, before the program can draw
    if (screen_signature(watch->display, &blank) != 0) return -8003;
    const auto t0 = Clock::now();
    const pid_t child = spawn(argv, env, watch->name);
    if (child < 0) return -8003;
    std::vector<Read> reads;
    bool ended = false;
    const int rc = watch_until_settled(watch->display, blank, child, t0, timeout_s, &reads, &ended);
    LaunchTiming timing;
    if (rc == 0) {
        largest_view(watch->display, &timing);
        const Signature& final_picture = reads.back().picture;
        for (const Read& r : reads)
            if (same_picture(r.picture, final_picture)) {
                timing.first_picture_s = r.t;
                break;
            }
    }
    if (!ended) end_child(child);
    if (rc != 0) return rc;
    *out = timing;
    return 0;
}
