// A FIFO for the tests of readers and writers that must not wait on one. Should a
// reader's open wait for a writer, a thread lets it go after a while (it opens and closes
// the writing end) and counts it: the test fails on released() instead of hanging the
// run. A writer that waits is let go the same way (the thread opens the reading end),
// and counted once it has written.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct TestFifo {
    explicit TestFifo(const std::string& path);
    ~TestFifo();
    TestFifo(const TestFifo&) = delete;
    TestFifo& operator=(const TestFifo&) = delete;

    // How often a reader or a writer was found waiting in its open and let go.
    int released() const { return released_; }

    std::string path;
    bool ok = false;  // the FIFO was made

private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::atomic<int> released_{0};
    std::thread guard_;
};

// A fresh folder of its own below TMPDIR (or /tmp), removed with what it holds.
struct TestFolder {
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    std::string path;
};
