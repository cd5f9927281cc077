/*
 * Reads test inputs into memory and unpacks the compressed ones. input_files_read() hands each
 * file it accepts to input_file_read(), which passes .xz content on to unpack_xz(). One failing
 * file ends the whole read with false, and the list then still holds the files read before it.
 */
#include "support/inputfiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <lzma.h>

namespace {

bool unpack_xz(const std::vector<uint8_t>& packed, std::vector<uint8_t>* out)
{
    lzma_stream z = LZMA_STREAM_INIT;
    if (lzma_stream_decoder(&z, UINT64_MAX, 0) != LZMA_OK) return false;
    out->clear();
    uint8_t chunk[1 << 16];
    z.next_in = packed.data();
    z.avail_in = packed.size();
    lzma_ret rc = LZMA_OK;
    while (rc == LZMA_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        // LZMA_FINISH says that no more input will come, so a truncated file ends in an error code
        // instead of looping forever.
        rc = lzma_code(&z, LZMA_FINISH);
        // Appends only the filled part: with 1000 bytes left over, 64536 of the 65536.
        out->insert(out->end(), chunk, chunk + (sizeof chunk - z.avail_out));
    }
    lzma_end(&z);
    return rc == LZMA_STREAM_END;
}

}  // namespace

bool input_file_read(const std::filesystem::path& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (path.extension() != ".xz") {
        *bytes = std::move(raw);
        return true;
    }
    return unpack_xz(raw, bytes);
}

bool input_files_read(const std::filesystem::path& folder, std::vector<InputFile>* files)
{
    files->clear();
    if (!std::filesystem::is_directory(folder)) return false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        InputFile f{entry.path().filename().string(), {}};
        if (!input_file_read(entry.path(), &f.bytes)) return false;
        files->push_back(std::move(f));
    }
    // The directory iterator gives no fixed order.
    std::sort(files->begin(), files->end(), [](const InputFile& a, const InputFile& b) { return a.name < b.name; });
    return true;
}
