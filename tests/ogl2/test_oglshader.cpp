// Shader creation: the define and its hash, where it goes into a stage, the cache name,
// and under a display the binary cache, its damaged files and the fp64 retry.
#include <GL/glew.h>

#include "core/hash.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglshader.h"

#include "support/glcontextend.h"
#include "support/wxsession.h"

#include "cachehome.h"

#include <gtest/gtest.h>

#include "support/failalloc.h"

#include "support/evlogring.h"
#include "support/fifo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Stage texts and digests by name, in place of the resources.
std::map<std::string, std::string> texts, digests;

int text_of(const std::map<std::string, std::string>& m, const char* name, const unsigned char** data, size_t* size)
{
    auto it = m.find(name);
    if (it == m.end()) return -8010;
    *data = reinterpret_cast<const unsigned char*>(it->second.data());
    *size = it->second.size();
    return 0;
}

const ShaderSourceOps test_sources = {
    [](const char* n, const unsigned char** d, size_t* s) { return text_of(texts, n, d, s); },
    [](const char* n, const unsigned char** d, size_t* s) { return text_of(digests, n, d, s); },
};

struct SourcesGuard {
    const ShaderSourceOps* old;
    SourcesGuard() : old(ogl2_shader_source_ops_set(&test_sources)) {}
    ~SourcesGuard() { ogl2_shader_source_ops_set(old); }
};

const char* kVertex = "#version 330 compatibility\nvoid main() { gl_Position = ftransform(); }\n";
const char* kFragment = "#version 330 compatibility\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
// Refuses double precision the way a driver without it does: a log that names fp64.
const char* kFragmentFp64 =
    "#version 330 compatibility\n#if OGL2_USE_FP64\n#error fp64 is not supported here\n#endif\n"
    "out vec4 colour;\nvoid main() { colour = vec4(0.5); }\n";

}  // namespace

TEST(OglShaderText, DefinePrefixAndItsHash)
{
    EXPECT_EQ(hash_superfast("#define OGL2_USE_FP64 0\r\n", 25, 0), 0x974419d6u);
    EXPECT_EQ(hash_superfast("#define OGL2_USE_FP64 1\r\n", 25, 0), 0x9666a467u);
    // The prefix follows the switch (a display test may have left it on).
    ogl2_shader_fp64_set(1);
    int n = 0;
    EXPECT_STREQ(ogl2_shader_define_prefix(&n), "#define OGL2_USE_FP64 1\r\n");
    EXPECT_EQ(ogl2_shader_define_hash(), 0x9666a467u);
    ogl2_shader_fp64_set(0);
    EXPECT_STREQ(ogl2_shader_define_prefix(&n), "#define OGL2_USE_FP64 0\r\n");
    EXPECT_EQ(n, 25);
    EXPECT_EQ(ogl2_shader_define_hash(), 0x974419d6u);
}

// A new context switches double precision on where the driver offers it, except on
// Microsoft's renderer.
TEST(OglShaderText, DoublePrecisionWantedByExtensionAndVendor)
{
    struct Case {
        int extension;
        const char* vendor;
        int wanted;
    } const cases[] = {
        {1, "Mesa", 1}, {1, "NVIDIA Corporation", 1}, {1, "Microsoft Corporation", 0},
        {1, "MICROSOFT CORPORATION", 0}, {1, "Microsoft", 1}, {0, "Mesa", 0}, {1, nullptr, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ogl2_shader_fp64_wanted(c.extension, c.vendor), c.wanted)
            << c.extension << " " << (c.vendor ? c.vendor : "no vendor");
}

TEST(OglShaderText, HeaderSplitAfterVersionAndExtensions)
{
    struct Case {
        const char* what;
        std::string text;
        std::string before;  // text before the split point
        int line;            // line counter at the split
    } cases[] = {
        {"version, blank line, extension", "#version 430\n\n#extension GL_ARB_x : enable\nvoid main(){}\n",
         "#version 430\n\n#extension GL_ARB_x : enable\n", 4},
        {"comment between stays before the define", "#version 430\n// note\n#extension GL_a : require\r\nint x;",
         "#version 430\n// note\n#extension GL_a : require\r\n", 4},
        {"comment after the last directive goes behind it", "#version 430\n/* a\nb */\nint x;", "#version 430\n", 2},
        {"no version first", "#extension GL_a : enable\n#version 430\n", "", 1},
        {"leading comments and blanks", "  // head\n\t#  version 330\nint y;", "  // head\n\t#  version 330\n", 3},
        {"CR LF counted once", "#version 330\r\n#extension GL_b : enable\n\rint z;", "#version 330\r\n#extension GL_b : enable\n\r", 3},
        {"version without line end", "#version 330", "#version 330", 1},
        {"empty text", "", "", 1},
    };
    for (const Case& c : cases) {
        int line = 1;
        size_t split = ogl2_shader_header_split(c.text.data(), c.text.size(), &line);
        EXPECT_EQ(c.text.substr(0, split), c.before) << c.what;
        EXPECT_EQ(line, c.line) << c.what;
    }
}

TEST(OglShaderText, CacheNameXorsDigestsAndTheDefineHash)
{
    SourcesGuard guard;
    ogl2_shader_fp64_set(0);  // the define's hash below is the one with 0
    digests["v"] = std::string(64, '0') + "\r\n";
    digests["f"] = "0123456789ABCDEF0123456789abcdef" + std::string(32, 'F') + "\r\n";
    char16_t name[64];
    ASSERT_EQ(ogl2_shader_cache_name(name, 64, "v", nullptr, "f"), 0);
    // Digit i: 15 ^ v ^ f, and for i < 8 also the hash nibble i (0x974419d6, lowest first).
    std::u16string want;
    const char* f = "0123456789abcdef0123456789abcdef";
    const unsigned hash = 0x974419d6u;
    for (int i = 0; i < 32; ++i) {
        int d = 15 ^ 0 ^ (f[i] <= '9' ? f[i] - '0' : f[i] - 'a' + 10);
        if (i < 8) d ^= (hash >> (4 * i)) & 15;
        want += (char16_t)"0123456789abcdef"[d & 15];
    }
    EXPECT_EQ(std::u16string(name), want);
    EXPECT_EQ(ogl2_shader_cache_name(name, 64, "v", "missing", "f"), -8010);
    ASSERT_EQ(ogl2_shader_cache_name(name, 5, "v", nullptr, "f"), 0);
    EXPECT_EQ(std::u16string(name), want.substr(0, 4));
}

TEST(OglShaderDisplay, CacheDamagedFilesAndTheFp64Retry)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    TestCacheHome cache("ogl2_shader_test");
    const std::filesystem::path& tmp = cache.path;
    ASSERT_EQ(CreateDumvaZevuroz(), 0);
    SourcesGuard guard;
    texts["v"] = kVertex;
    texts["f"] = kFragment;
    texts["f64"] = kFragmentFp64;
    digests["v"] = std::string(64, 'A') + "\r\n";
    digests["f"] = std::string(64, '3') + "\r\n";
    digests["f64"] = std::string(64, '7') + "\r\n";

    // The vendor becomes one safe path component below the cache folder.
    std::string folder = ogl2_shader_cache_folder();
    EXPECT_EQ(folder.rfind((tmp / "ormix-viewer/ogl2_shader_cache/").string(), 0), 0u) << folder;
    EXPECT_EQ(folder.find('/', (tmp / "ormix-viewer/ogl2_shader_cache/").string().size()), std::string::npos);

    char16_t name16[64];
    ASSERT_EQ(ogl2_shader_cache_name(name16, 64, "v", nullptr, "f"), 0);
    std::string file = folder + "/";
    for (char16_t* p = name16; *p; ++p) file += (char)*p;

    unsigned program = ogl2_program_create(1, "v", nullptr, "f", nullptr);
    ASSERT_NE(program, 0u) << std::filesystem::exists(file);
    ASSERT_TRUE(std::filesystem::exists(file));
    auto size = std::filesystem::file_size(file);
    ASSERT_GT(size, 20u);
    glDeleteProgram(program);
    // A good file is read back as is.
    unsigned cached = glCreateProgram();
    EXPECT_EQ(ogl2_shader_cache_read(cached, "v", nullptr, "f"), 0);
    glDeleteProgram(cached);

    // Damaged headers and lengths are refused before anything is allocated or used.
    auto damage = [&](long offset, uint32_t value) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(offset);
        f.write(reinterpret_cast<const char*>(&value), 4);
    };
    struct Case {
        const char* what;
        long offset;
        uint32_t value;
        int rc;
        uint64_t padded = 0;  // the file's size afterwards (a sparse tail), when not 0
    } cases[] = {
        {"wrong magic", 0, 0x4c474d50, -8004},
        {"wrong version", 4, 674898, -8004},
        {"length beyond the file", 16, 0x7fffffff, -8008},
        {"wrong binary format", 12, 0x1234, -8004},
        {"length of gigabytes, the file padded to it", 16, 0xF0000000u, -8008, 20 + uint64_t(0xF0000000u)},
    };
    for (const Case& c : cases) {
        unsigned p = ogl2_program_create(1, "v", nullptr, "f", nullptr);  // writes a good file
        ASSERT_NE(p, 0u);
        glDeleteProgram(p);
        damage(c.offset, c.value);
        if (c.padded) std::filesystem::resize_file(file, c.padded);
        unsigned probe = glCreateProgram();
        {
            FailAlloc watch;
            EXPECT_EQ(ogl2_shader_cache_read(probe, "v", nullptr, "f"), c.rc) << c.what;
            EXPECT_LT(watch.peak_bytes(), 1 << 20) << c.what;
        }
        glDeleteProgram(probe);
        // Creation compiles from the sources and rewrites the file.
        p = ogl2_program_create(1, "v", nullptr, "f", nullptr);
        EXPECT_NE(p, 0u) << c.what;
        glDeleteProgram(p);
        probe = glCreateProgram();
        EXPECT_EQ(ogl2_shader_cache_read(probe, "v", nullptr, "f"), 0) << c.what;
        glDeleteProgram(probe);
    }
    std::filesystem::resize_file(file, 30);
    unsigned probe = glCreateProgram();
    EXPECT_EQ(ogl2_shader_cache_read(probe, "v", nullptr, "f"), -8008) << "truncated body";
    glDeleteProgram(probe);
    // A FIFO in place of the file is no cached program, and nothing waits on it.
    std::filesystem::remove(file);
    {
        TestFifo fifo(file);
        ASSERT_TRUE(fifo.ok);
        probe = glCreateProgram();
        EXPECT_EQ(ogl2_shader_cache_read(probe, "v", nullptr, "f"), -8006);
        glDeleteProgram(probe);
        // The program is compiled from its sources and its binary is not written there.
        unsigned compiled = ogl2_program_create(1, "v", nullptr, "f", nullptr);
        EXPECT_NE(compiled, 0u);
        glDeleteProgram(compiled);
        EXPECT_EQ(fifo.released(), 0);
    }

    // Without program binaries every start compiles, and no file is kept.
    std::filesystem::remove(file);
    ogl2_shader_binary_disable(1);
    program = ogl2_program_create(1, "v", nullptr, "f", nullptr);
    EXPECT_NE(program, 0u);
    glDeleteProgram(program);
    probe = glCreateProgram();
    EXPECT_EQ(ogl2_shader_cache_read(probe, "v", nullptr, "f"), -8010);
    glDeleteProgram(probe);
    ogl2_shader_binary_disable(0);

    // A stage that refuses double precision: one retry with the define off.
    ogl2_shader_fp64_set(1);
    program = ogl2_program_create(3, "v", nullptr, "f64", nullptr);
    EXPECT_NE(program, 0u);
    EXPECT_EQ(ogl2_shader_fp64_get(), 0);
    std::u16string log = ogl2_shader_log_text();
    EXPECT_EQ(log.rfind(u"[OGL2_USE_FP64 = 0]\r\n[Retrying]\r\n", 0), 0u) << "the table reset emptied the log first";
    glDeleteProgram(program);
    // A failure that is not about fp64 is not retried.
    texts["bad"] = "#version 330\nvoid main() { nonsense }\n";
    digests["bad"] = std::string(64, '1') + "\r\n";
    ogl2_shader_log_clear();
    {
        // The creation's steps go to the event log, the info log to the trace as well.
        EvlogTestRing ring(1u << 16, 8);
        EXPECT_EQ(ogl2_program_create(4, "v", nullptr, "bad", nullptr), 0u);
        // A missing source fails without a program.
        EXPECT_EQ(ogl2_program_create(4, "v", nullptr, "nowhere", nullptr), 0u);
        std::vector<EvlogRecord> r = ring.records();
        std::reverse(r.begin(), r.end());
        ASSERT_EQ(r.size(), 4u);
        EXPECT_EQ(r[0].level, 8);
        EXPECT_EQ(r[0].category, 7);
        EXPECT_EQ(r[0].fields[0].text8, "ogl2_create_program_ex");
        EXPECT_EQ(r[0].fields[1].i, 4);
        EXPECT_EQ(r[1].fields[0].text8, "OpenGL Object Info Log");
        EXPECT_EQ(r[1].fields[2].text8, "fragment shader");
        EXPECT_NE(r[1].fields[3].text8.find("error"), std::string::npos) << r[1].fields[3].text8;
        EXPECT_EQ(r[2].fields[0].text8, "ogl2_create_program_ex");
        EXPECT_EQ(r[3].level, 2);
        EXPECT_EQ(r[3].fields[0].text8, "Cannot load shader resource");
        EXPECT_EQ(r[3].fields[1].text8, "nowhere");
    }
    log = ogl2_shader_log_text();
    EXPECT_NE(log.find(u"Shader Info Log, OGL2_SHADING_FACES2_ABUFFER, fragment shader\r\n"), std::u16string::npos);
    EXPECT_EQ(log.find(u"[Retrying]"), std::u16string::npos);

    ogl2_shader_log_clear();
    gl_test_context_end();
    WxSession::pump();
}
