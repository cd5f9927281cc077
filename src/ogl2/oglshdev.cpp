// Development folder sources: lookup by stage and the include expansion.
#include <GL/glew.h>

#include "ogl2/oglshdev.h"

#include "core/enc.h"
#include "core/file.h"
#include "core/filenative.h"
#include "core/memheap.h"
#include "core/path.h"
#include "core/wbuf.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMaxNested = 32;
constexpr size_t kMaxPath = 260;

std::string dev_folder;  // UI thread only

struct OpenFile {
    FILE* file;
    int line;
    int id;
    int includes;
    std::string path;
};

bool append(ShaderText* out, const char* s, size_t n)
{
    const size_t need = out->length + n;
    if (need > out->capacity) {
        size_t cap = out->capacity ? out->capacity : 32;
        while (cap < need) cap = cap > SIZE_MAX / 2 ? need : cap * 2;
        char* grown = static_cast<char*>(mem_heap_realloc(out->data, cap));
        if (!grown) grown = static_cast<char*>(mem_heap_realloc(out->data, cap = need));
        if (!grown) return false;
        out->data = grown;
        out->capacity = cap;
    }
    std::memcpy(out->data + out->length, s, n);
    out->length = need;
    return true;
}

bool append_line(ShaderText* out, const std::string& s) { return append(out, s.data(), s.size()) && append(out, "\r\n", 2); }

// The name of an include directive in line, or false when line is none.
bool include_name(const std::string& line, std::string* name)
{
    size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos || line[p] != '#') return false;
    p = line.find_first_not_of(" \t", p + 1);
    if (p == std::string::npos || line.compare(p, 7, "include") != 0) return false;
    p = line.find_first_not_of(" \t", p + 7);
    if (p == std::string::npos || (line[p] != '"' && line[p] != '<')) return false;
    const size_t end = line.find(line[p] == '"' ? '"' : '>', p + 1);
    if (end == std::string::npos) return false;
    *name = line.substr(p + 1, end - p - 1);
    return true;
}

// The path of an included file: its name, written with either separator, resolved
// against the folder of the including file; empty when the texts do not fit in memory.
std::string include_path(const std::string& includer, const std::string& name)
{
    const std::u16string from = enc_wide_from_path_bytes(includer), wide_name = enc_wide_from_path_bytes(name);
    WideBuffer path = {}, relative = {};
    std::string out;
    if (wbuf_append(&path, from.c_str(), int64_t(from.size())) == 0 &&
        wbuf_append(&relative, wide_name.c_str(), int64_t(wide_name.size())) == 0) {
        wbuf_path_backslashes(&relative);
        if (wbuf_path_append_rel(&path, &relative) == 0) out = file_native_path(wbuf_cstr(&path));
    }
    wbuf_free(&path);
    wbuf_free(&relative);
    return out;
}

// Includes stay inside the root: no absolute names, no ".." component, no drive.
bool name_confined(std::string name)
{
    for (char& c : name)
        if (c == '\\') c = '/';
    if (name.empty() || name[0] == '/' || name.find(':') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

bool already_opened(const std::vector<std::string>& seen, const std::string& path)
{
    for (const std::string& s : seen)
        if (strcasecmp(s.c_str(), path.c_str()) == 0) return true;
    return false;
}

// One line without its end (CR, LF or CR LF): 1 read, 0 end of file, -1 error.
int read_line(FILE* f, std::string* line)
{
    line->clear();
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') return 1;
        if (c == '\r') {
            const int next = std::fgetc(f);
            if (next != '\n' && next != EOF) std::ungetc(next, f);
            return 1;
        }
        line->push_back(char(c));
    }
    if (std::ferror(f)) return -1;
    return line->empty() ? 0 : 1;
}

void close_all(std::vector<OpenFile>& stack)
{
    for (OpenFile& o : stack)
        if (o.file) std::fclose(o.file);
    stack.clear();
}

int open_push(std::vector<OpenFile>& stack, std::vector<std::string>& seen, const std::string& path, int id)
{
    if (already_opened(seen, path)) return 0;
    if (stack.size() >= size_t(kMaxNested)) return -8001;
    FILE* f = file_native_open_read(path.c_str());
    if (!f) return -8006;
    seen.push_back(path);
    stack.push_back(OpenFile{f, 0, id, 0, path});
    return 0;
}

// Lines of the top file until it ends (0, popped) or includes another (1, pushed).
int expand_top(std::vector<OpenFile>& stack, std::vector<std::string>& seen, ShaderText* out)
{
    OpenFile& top = stack.back();
    if (top.line != 0 || top.id != 0) {
        char mark[64];
        std::snprintf(mark, sizeof mark, "#line %d %d", top.line + 1, top.id);
        if (!append_line(out, mark)) return -8001;
    }
    std::string line, name;
    for (;;) {
        OpenFile& o = stack.back();
        const int r = read_line(o.file, &line);
        if (r < 0) return -1;
        if (r == 0) {
            std::fclose(o.file);
            stack.pop_back();
            return 0;
        }
        ++o.line;
        if (!include_name(line, &name)) {
            if (!append_line(out, line)) return -8001;
            continue;
        }
        if (!name_confined(name)) return -8003;
        ++o.includes;
        // Ids grow a hundredfold per level: past 32 bits they stay at the largest.
        const int id = int(std::min<int64_t>(int64_t(o.id) * 100 + o.includes, INT32_MAX));
        const std::string path = include_path(o.path, name);
        if (path.empty()) return -8001;
        const int rc = open_push(stack, seen, path, id);
        if (rc < 0) return rc;
        if (!append_line(out, "// #include \"" + name + "\"")) return -8001;
        return 1;
    }
}

}  // namespace

void ogl2_shader_dev_folder_set(const char* folder)
{
    dev_folder = folder ? folder : "";
    while (dev_folder.size() > 1 && dev_folder.back() == '/') dev_folder.pop_back();
}

int ogl2_shader_dev_folder_active() { return dev_folder.empty() ? 0 : 1; }

int ogl2_shader_include_expand(const char* path, ShaderText* out)
{
    const size_t kept = out->length;
    std::vector<OpenFile> stack;
    std::vector<std::string> seen;
    int rc = open_push(stack, seen, path, 0);
    while (rc >= 0 && !stack.empty()) rc = expand_top(stack, seen, out);
    close_all(stack);
    if (rc < 0) out->length = kept;
    return rc < 0 ? rc : 0;
}

int ogl2_shader_dev_file_load(const char* name, unsigned stage, size_t* length, char** text)
{
    if (dev_folder.empty()) return -8010;
    const char* ext = stage == GL_VERTEX_SHADER ? ".vert" : stage == GL_FRAGMENT_SHADER ? ".frag"
                      : stage == GL_GEOMETRY_SHADER ? ".geom" : "";
    const std::string path = dev_folder + "/" + name + ext;
    if (path.size() > kMaxPath) return -8002;
    ShaderText out = {};
    const int rc = ogl2_shader_include_expand(path.c_str(), &out);
    if (rc < 0) {
        mem_heap_free(out.data);
        return rc;
    }
    *length = out.length;
    *text = out.data;
    return 0;
}
