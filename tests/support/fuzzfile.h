// Each fuzz input as a file for the readers that take a path: one name per process (each
// child of a fork run has its own), in the folder that scripts/fuzz makes for the run and
// removes after it, whatever ended it: a timeout or a crash exits without removing the
// last input.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

inline std::string fuzz_input_path(const char* extension)
{
    const char* folder = std::getenv("ORMIX_FUZZ_TMP");
    if (!folder || !*folder) folder = std::getenv("TMPDIR");
    if (!folder || !*folder) folder = "/tmp";
    return std::string(folder) + "/ormix-fuzz-" + std::to_string(getpid()) + extension;
}

// Writes the bytes under path as a new file of this user; a link planted there is
// replaced, not followed. false when it cannot be written.
inline bool fuzz_input_write(const std::string& path, const uint8_t* data, size_t size)
{
    unlink(path.c_str());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    return close(fd) == 0 && ok;
}
