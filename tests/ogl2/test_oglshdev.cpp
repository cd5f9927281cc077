// The shader development folder: nothing without a folder, a file there replaces its
// resource with its includes expanded (once each, with line markers), and includes
// that leave the folder, nest too deep or name a missing file fail with their codes.
#include <GL/glew.h>

#include "core/memheap.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglshader.h"
#include "ogl2/oglshdev.h"
#include "support/glcontextend.h"
#include "support/wxsession.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test builds its own tree under the system temp folder, named by process id so that test
// processes running at the same time do not share one.
struct DevFolder {
    fs::path dir;
    DevFolder() : dir(fs::temp_directory_path() / ("ormix_shdev_" + std::to_string(::getpid())))
    {
        // A tree left behind under the same name would let a file that should be missing be found.
        fs::remove_all(dir);
        fs::create_directories(dir / "lib");
    }
    ~DevFolder()
    {
        // The folder setting outlives the test body, so it is cleared here even when an ASSERT
        // leaves early; FolderFileByStage expects no active folder at its start.
        ogl2_shader_dev_folder_set(nullptr);
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it; writing a name again replaces its content.
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

std::string expand(const std::string& path, int* rc)
{
    ShaderText out = {};
    *rc = ogl2_shader_include_expand(path.c_str(), &out);
    std::string s(out.data ? out.data : "", out.length);
    // The caller owns the expanded text, so it is freed once copied.
    mem_heap_free(out.data);
    return s;
}

// An include resolves against the including file's folder, its name written with either
// separator: "lib\a.glsl" is the file that "lib/a.glsl" read already.
TEST(OglShaderDev, IncludesExpandedOnceWithMarkers)
{
    DevFolder f;
    f.write("main.vert", "#version 150\n  #  include \"lib/a.glsl\"\nvoid main() {}\r\n#include <lib\\a.glsl>\n");
    f.write("lib/a.glsl", "// a\n#include \"b.glsl\"\nfloat a;\n");
    f.write("lib/b.glsl", "float b;");
    int rc = 0;
    const std::string s = expand(f.path("main.vert"), &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(s, "#version 150\r\n"
                 "// #include \"lib/a.glsl\"\r\n"
                 "#line 1 1\r\n// a\r\n"
                 "// #include \"b.glsl\"\r\n"
                 "#line 1 101\r\nfloat b;\r\n"
                 "#line 3 1\r\nfloat a;\r\n"
                 "#line 3 0\r\nvoid main() {}\r\n"
                 "// #include \"lib\\a.glsl\"\r\n"
                 "#line 5 0\r\n");
}

TEST(OglShaderDev, IncludeFailures)
{
    DevFolder f;
    f.write("up.vert", "#include \"../secret\"\n");
    f.write("abs.vert", "#include \"/etc/hostname\"\n");
    // One step down and two up ends above the folder, here with doubled backslashes as separators.
    f.write("back.vert", "#include \"lib\\\\..\\\\..\\\\x\"\n");
    f.write("missing.vert", "#include \"lib/none.glsl\"\n");
    // The chain ends at n39, which names a missing n40, so -8001 rather than -8006 shows that the
    // depth limit stopped it first.
    for (int i = 0; i < 40; ++i) f.write("lib/n" + std::to_string(i), "#include \"n" + std::to_string(i + 1) + "\"\n");
    f.write("deep.vert", "#include \"lib/n0\"\n");
    const struct {
        const char* file;
        int rc;
    } rows[] = {{"up.vert", -8003}, {"abs.vert", -8003}, {"back.vert", -8003}, {"missing.vert", -8006},
                {"deep.vert", -8001}, {"nothing.vert", -8006}};
    for (const auto& r : rows) {
        int rc = 0;
        EXPECT_EQ(expand(f.path(r.file), &rc), "") << "nothing kept of a failed expansion";
        EXPECT_EQ(rc, r.rc) << r.file;
    }
}

TEST(OglShaderDev, FolderFileByStage)
{
    DevFolder f;
    size_t length = 0;
    char* text = nullptr;
    EXPECT_EQ(ogl2_shader_dev_folder_active(), 0);
    EXPECT_EQ(ogl2_shader_dev_file_load("x", GL_FRAGMENT_SHADER, &length, &text), -8010) << "empty: the resources";
    ogl2_shader_dev_folder_set(f.dir.string().c_str());
    EXPECT_EQ(ogl2_shader_dev_folder_active(), 1);
    f.write("x.frag", "frag");
    f.write("x.geom", "geom");
    // The stage picks the extension: with only x.frag and x.geom present, the vertex stage finds
    // nothing and takes no other stage's file.
    EXPECT_EQ(ogl2_shader_dev_file_load("x", GL_VERTEX_SHADER, &length, &text), -8006);
    ASSERT_EQ(ogl2_shader_dev_file_load("x", GL_GEOMETRY_SHADER, &length, &text), 0);
    EXPECT_EQ(std::string(text, length), "geom\r\n");
    mem_heap_free(text);
}

// Under a display: a broken file in the folder makes a stage fail that its resource
// compiles, and a file with an include compiles.
TEST(OglShaderDev, FolderFileReplacesTheResource)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    ASSERT_EQ(CreateDumvaZevuroz(), 0);
    DevFolder f;
    const char* name = "ogl2_shader_blit_f";
    int result = -1;
    unsigned shader = ogl2_shader_compile(0, GL_FRAGMENT_SHADER, name, &result);
    EXPECT_NE(shader, 0u) << "the resource";
    glDeleteShader(shader);
    ogl2_shader_dev_folder_set(f.dir.string().c_str());
    f.write(std::string(name) + ".frag", "#version 150\nthis is not glsl\n");
    EXPECT_EQ(ogl2_shader_compile(0, GL_FRAGMENT_SHADER, name, &result), 0u);
    // C is defined only in the included file, so this compiles only if the include is expanded.
    f.write(std::string(name) + ".frag", "#version 150\n#include \"lib/c.glsl\"\nout vec4 c;\nvoid main() { c = C; }\n");
    f.write("lib/c.glsl", "const vec4 C = vec4(1.0);\n");
    shader = ogl2_shader_compile(0, GL_FRAGMENT_SHADER, name, &result);
    EXPECT_NE(shader, 0u);
    glDeleteShader(shader);
    ogl2_shader_dev_folder_set(nullptr);
    gl_test_context_end();
}

} // namespace
