// libFuzzer target of the binary program cache: each input is the cache file of one of the
// program's shader programs, read back into a new GL program in the shared context. The
// start writes the driver's own file for that program into the corpus folder as its seed.
// Without a display nothing is read.
#include <GL/glew.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/env.h"
#include "ogl2/oglshader.h"
#include "support/fuzzfile.h"
#include "support/screenbuild.h"

namespace {

const char* const kVertex = "ogl2_shader_batch_line_v";
const char* const kFragment = "ogl2_shader_batch_line_f";
std::string cache_file;  // empty without a display

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The caches (ours and the GL driver's) below this run's own folder, never the user's:
    // set while the fuzzer's start runs one thread, before the display opens.
    const std::string home = fuzz_input_path("-cache");
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    if (!env_start_set("XDG_CACHE_HOME", home.c_str())) {
        std::fprintf(stderr, "fuzz_shcache: XDG_CACHE_HOME set too late, a thread runs already\n");
        std::abort();
    }
    ogl2_shader_cache_folder_reset();
    if (!screen_build_start(screen_build_assertion_aborts)) return 0;
    char16_t name[64];
    if (ogl2_shader_cache_name(name, 64, kVertex, nullptr, kFragment) < 0) return 0;
    cache_file = std::string(ogl2_shader_cache_folder()) + "/";
    for (const char16_t* p = name; *p; ++p) cache_file += char(*p);
    const unsigned program = ogl2_program_create(1, kVertex, nullptr, kFragment, nullptr);  // writes the file
    if (program) glDeleteProgram(program);
    // The seed: the first folder named on the command line is the corpus.
    for (int i = 1; i < *argc; ++i) {
        if ((*argv)[i][0] == '-') continue;
        if (std::filesystem::is_directory((*argv)[i]))
            std::filesystem::copy_file(cache_file, std::string((*argv)[i]) + "/seed-driver",
                                       std::filesystem::copy_options::overwrite_existing, ec);
        break;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (cache_file.empty() || !fuzz_input_write(cache_file, data, size)) return 0;
    const unsigned program = glCreateProgram();
    ogl2_shader_cache_read(program, kVertex, nullptr, kFragment);
    glDeleteProgram(program);
    return 0;
}
