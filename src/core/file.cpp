/*
 * Opens files by stored wide path or by native byte name and hands them on as descriptors, C
 * streams or text streams. Wide paths first go through file_native_path. Opens that read contents
 * then pass through file_native_open_fd, which lets only regular files through; writes by wide
 * path use fopen and turn folders away afterwards. errno carries the reason of a failure from
 * layer to layer, so error paths restore it after closing. The file_open functions that return a
 * stream also log a failed open, while file_exists and file_open_error stay silent.
 */
#include "core/file.h"

#include "core/enc.h"
#include "core/eventlog.h"
#include "core/filenative.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void open_failed(const char16_t* path, int error, int level)
{
    // The writer fills the T field itself, so the 0 given here is not what gets logged.
    EventField f[4] = {evlog_field_int('R', FILE_EVENT_OPEN_FAILED), evlog_field_text(path),
                       evlog_field_int('e', error), evlog_field_int('T', 0)};
    evlog_write(evlog_program(), level, FILE_EVENT_CATEGORY, 4, f);
}

// A stored path opened for reading ("rb") or writing; a folder is not a file (EISDIR).
FILE* open_native(const char16_t* path, const char* mode)
{
    // No system call runs for an empty path, so errno is set by hand for callers that read it.
    if (!path || !*path) {
        errno = ENOENT;
        return nullptr;
    }
    // Only the first letter of mode counts for reading; the callee opens with "rb" in any case.
    if (mode[0] == 'r') return file_native_open_read(file_native_path(path).c_str());
    FILE* f = std::fopen(file_native_path(path).c_str(), mode);
    if (!f) return nullptr;
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        errno = EISDIR;
        return nullptr;
    }
    return f;
}

// close() without losing the errno that says why.
void close_keeping_errno(int fd, int error)
{
    // close may overwrite errno. The caller's errno was copied into error before this call, so it
    // can be put back.
    close(fd);
    errno = error;
}

// The descriptor of a non-blocking open when it is a regular file, blocking again; else
// closed, -1 with errno set.
int regular_or_close(int fd)
{
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close_keeping_errno(fd, errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        // st still describes the open descriptor, so the kind tested is that of the very file
        // opened, even if the name has since been given to another.
        close_keeping_errno(fd, S_ISDIR(st.st_mode) ? EISDIR : FILE_NOT_REGULAR);
        return -1;
    }
    // Reads and writes of a regular file wait for the disk, as their callers expect.
    const int flags = fcntl(fd, F_GETFL);
    // F_SETFL replaces the status flags as a whole, so the current ones are read first and only
    // O_NONBLOCK is taken out.
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close_keeping_errno(fd, errno);
        return -1;
    }
    return fd;
}

}  // namespace

int file_native_open_fd(const char* native, int extra_flags)
{
    if (!native || !*native) {
        errno = ENOENT;
        return -1;
    }
    return regular_or_close(open(native, O_RDONLY | O_NONBLOCK | O_CLOEXEC | extra_flags));
}

FILE* file_native_create(const char* native)
{
    if (!native || !*native) {
        errno = ENOENT;
        return nullptr;
    }
    // Emptied only once it is known to be a regular file.
    const int fd = regular_or_close(open(native, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644));
    if (fd < 0) return nullptr;
    // fdopen takes over the descriptor only when it succeeds. After a failed ftruncate or fdopen,
    // fd is still ours and is closed below.
    FILE* f = ftruncate(fd, 0) == 0 ? fdopen(fd, "wb") : nullptr;
    if (!f) close_keeping_errno(fd, errno);
    return f;
}

FILE* file_native_open_read(const char* native)
{
    const int fd = file_native_open_fd(native, 0);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "rb");
    if (!f) close_keeping_errno(fd, errno);
    return f;
}

// Tests by opening, so a file without read permission, a folder or a FIFO gives 0 although the
// name exists.
int file_exists(const char16_t* path)
{
    FILE* f = open_native(path, "rb");
    if (!f) return 0;
    std::fclose(f);
    return 1;
}

// Feeds one byte at a time to str_utf8_decode. A result of -2 keeps the bytes in pending until
// more arrive, a positive one completes a character and empties pending, and anything else fails
// the test. With n = 65536 and a prefix, 3 bytes come from the prefix and up to 65533 from the
// stream.
int file_is_utf8(FILE* stream, const char* prefix, int64_t n)
{
    char pending[8];
    int npending = 0;
    int64_t tested = 0;
    auto test = [&](char b) {
        pending[npending++] = b;
        int r = str_utf8_decode(pending, npending, nullptr);
        if (r == -2) return true;
        npending = 0;
        return r > 0;
    };
    for (int64_t i = 0; prefix && i < n && i < 3; ++i, ++tested)
        if (!test(prefix[i])) return 4;
    while (tested < n) {
        int c = stream ? std::fgetc(stream) : EOF;
        // A sequence left open by the end of the stream is malformed: a stream ending in a lone
        // 0xC3 gives 4, but the same byte as the n-th one tested gives 1.
        if (c == EOF) return npending ? 4 : 1;
        ++tested;
        if (!test(char(c))) return 4;
    }
    return 1;  // a sequence cut by the limit may go on beyond it
}

FILE* file_open_read(const char16_t* path, int level)
{
    FILE* f = open_native(path, "rb");
    if (!f) {
        const int error = errno;
        // The level is raised to at least 4: 2 logs at 4, 6 logs at 6.
        open_failed(path, 0, level > 4 ? level : 4);
        errno = error;
    }
    return f;
}

int file_open_error(const char16_t* path)
{
    FILE* f = open_native(path, "rb");
    // 0 means success here, so a failure that left errno at 0 is reported as EIO.
    if (!f) return errno ? errno : EIO;
    std::fclose(f);
    return 0;
}

FILE* file_open_write_binary(const char16_t* path)
{
    FILE* f = open_native(path, "wb");
    if (!f) open_failed(path, 0, 4);
    return f;
}

TextStream* file_open_text_read(const char16_t* path)
{
    FILE* f = open_native(path, "rb");
    if (!f) {
        open_failed(path, 0, 4);
        return nullptr;
    }
    unsigned char head[3] = {0, 0, 0};
    size_t got = std::fread(head, 1, 3, f);
    (void)got;
    int encoding;
    if (head[0] == 0xFF && head[1] == 0xFE)
        encoding = FILE_TEXT_UTF16LE;
    else if (head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        encoding = FILE_TEXT_UTF8;
    else
        encoding = file_is_utf8(f, (const char*)head, 65536) == 1 ? FILE_TEXT_UTF8 : FILE_TEXT_ANSI;
    std::fclose(f);

    // The encoding test has consumed bytes, so the file is opened afresh. The text stream then
    // starts at byte 0 and skips a matching mark itself.
    f = open_native(path, "rb");
    if (!f) {
        open_failed(path, errno, 4);
        return nullptr;
    }
    return file_text_attach(f, encoding, 0, 1);
}

TextStream* file_open_text_write(const char16_t* path, int kind)
{
    FILE* f = open_native(path, "wb");
    if (!f) {
        open_failed(path, errno, 4);
        return nullptr;
    }
    int encoding = FILE_TEXT_UTF8;
    bool ok = true;
    if (kind == 2) {
        encoding = FILE_TEXT_UTF16LE;
        // The mark goes straight to the C stream, because the text stream writes none of its own.
        ok = std::fwrite("\xFF\xFE", 1, 2, f) == 2;
    } else if (kind == 4) {
        encoding = FILE_TEXT_ANSI;
    } else if (kind != 1) {
        ok = std::fwrite("\xEF\xBB\xBF", 1, 3, f) == 3;
    }
    if (!ok) {
        // Saved first, since fclose may change errno before the event is written.
        int err = errno;
        std::fclose(f);
        open_failed(path, err, 4);
        return nullptr;
    }
    return file_text_attach(f, encoding, 1, 0);
}

// The size of the file as opened for reading (never waiting on a pipe): a file that is
// there but cannot be read has none.
int64_t file_size(const char16_t* path)
{
    if (!path || !*path) return -1;
    const int fd = open(file_native_path(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    // An empty file has size 0, so failure needs the separate value -1.
    const bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    close(fd);
    return ok ? (int64_t)st.st_size : -1;
}

int file_is_regular(const char16_t* path, int* readonly)
{
    if (readonly) *readonly = 0;
    if (!path || !*path) return 0;
    struct stat st;
    if (stat(file_native_path(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
    // Read-only means that no write bit is set for anyone: 0444 gives 1, 0644 gives 0, whoever is
    // asking.
    if (readonly) *readonly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) ? 0 : 1;
    return 1;
}
