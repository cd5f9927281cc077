#include "app/manual.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dirs.h"
#include "platform/language.h"
#include "platform/reg.h"
#include "core/enc.h"
#include "core/str.h"
#include "model/dlgmsg.h"
#include "platform/strtab.h"

namespace {

constexpr const char16_t* kBase = u"Manual_VIEWER";

std::string utf8(const char16_t* s)
{
    const char* n = s ? str_wide_to_utf8_ring(s, -1) : nullptr;
    return n ? n : "";
}

// xdg-open with the path as its only argument (no shell); 0 when it could be started.
int xdg_open(const char16_t* path)
{
    const std::string p = utf8(path);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        execlp("xdg-open", "xdg-open", p.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

ManualOpener opener = xdg_open;

bool is_file(const char16_t* path)
{
    struct stat st;
    const std::string p = utf8(path);
    return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the desktop could be asked to open it: the file must exist first, since
// the opener cannot tell a missing file from one it opened.
bool open_if_present(const char16_t* path) { return is_file(path) && opener(path) == 0; }

void name(char16_t* slot, const char16_t* code)
{
    std::u16string s = std::u16string(kBase) + u"_" + code + u".pdf";
    str_copy_bounded(slot, s.c_str(), 256);
}

}  // namespace

void app_manual_opener_set(ManualOpener o) { opener = o ? o : xdg_open; }

void app_manual_names(int, char16_t (*slots)[256])
{
    str_copy_bounded(slots[0], u"Handbuch_VIEWER_deu.pdf", 256);
    name(slots[1], lang_code_get(9));
    name(slots[2], lang_code_get(0));
    if (lang_langid_read() == 31748) name(slots[3], lang_code_get(4));
    else str_copy_bounded(slots[3], kBase, 256);
}

int app_manual_open(int command)
{
    char16_t slots[4][256];
    app_manual_names(command, slots);
    const int language = lang_langid_read();
    static const int german[] = {0, 1, 0, 0}, chinese[] = {2, 3, 1, 0}, other[] = {2, 1, 0, 0};
    const int* order = language == 7 ? german : language == 31748 ? chinese : other;
    const char16_t* folder = dirs_known_folder_shared(DIRS_PROGRAM_DATA, 0);
    if (!folder) return -1;
    std::u16string first;
    for (int i = 0; i < 4; ++i) {
        std::u16string path = std::u16string(folder) + slots[order[i]];
        if (i == 0) first = path;
        if (open_if_present(path.c_str())) return 0;
    }
    if (const char16_t* stored = reg_product_value_read(u"TESMA_PDF_Hilfedateipfad"))
        if (open_if_present(stored)) return 0;
    std::u16string format = strtab_load(22739);
    size_t at = format.find(u"%s");
    std::u16string text = at == std::u16string::npos ? format : format.substr(0, at) + first + format.substr(at + 2);
    dlg_message_text_show(text.c_str(), 0, 0, nullptr);
    return -1;
}
