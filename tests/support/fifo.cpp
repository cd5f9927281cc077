#include "support/fifo.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

TestFifo::TestFifo(const std::string& p) : path(p)
{
    ok = mkfifo(path.c_str(), 0600) == 0;
    if (!ok) return;
    guard_ = std::thread([this] {
        std::unique_lock<std::mutex> g(lock_);
        // A reader that opens without waiting has the FIFO open for a moment only: the
        // guard looks only once a waiting reader would have waited long.
        if (wake_.wait_for(g, std::chrono::seconds(2), [this] { return stop_; })) return;
        while (!wake_.wait_for(g, std::chrono::milliseconds(20), [this] { return stop_; })) {
            // Succeeds only while a reader has the FIFO open or waits in its open.
            int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ++released_;
                close(fd);
            }
            // A writer waiting in its open is let go too: what it writes counts it.
            fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) continue;
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 50) > 0 && (ready.revents & POLLIN)) {
                char bytes[4096];
                bool wrote = false;
                while (read(fd, bytes, sizeof bytes) > 0) wrote = true;
                if (wrote) ++released_;
            }
            close(fd);
        }
    });
}

TestFifo::~TestFifo()
{
    {
        std::lock_guard<std::mutex> g(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    if (guard_.joinable()) guard_.join();
    if (ok) unlink(path.c_str());
}

TestFolder::TestFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ormix-test-XXXXXX";
    if (mkdtemp(pattern.data())) path = pattern;
}

TestFolder::~TestFolder()
{
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}
