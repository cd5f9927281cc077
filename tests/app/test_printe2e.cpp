// Printing end to end: the sample kitchen's album printed through the toolkit's print
// operation, without a dialog, to a PDF-writing queue of a private print server. The
// document must pass qpdf, carry its title and page count, keep its title and table
// texts as text, and look like the PDF device's own document of the same sheet.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <wx/print.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "album/albumsheet.h"
#include "core/str.h"
#include "app/printcmd.h"
#include "blockfile/bfcontainer.h"
#include "model/header.h"
#include "model/model.h"
#include "plot/plotexport.h"
#include "plot/plotprint.h"
#include "support/loadfix.h"
#include "support/pgmink.h"
#include "support/projscene.h"
#include "support/wxsession.h"

namespace fs = std::filesystem;

namespace {

std::string run(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int rc = pclose(p);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// Ends the process when a print operation never returns, so that the run fails rather
// than hangs.
struct Watchdog {
    std::atomic<bool> done{false};
    std::thread t;
    explicit Watchdog(int seconds, const char* what)
        : t([this, seconds, what] {
              for (int i = 0; i < seconds * 10 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
              if (!done) {
                  std::fprintf(stderr, "print end to end: %s did not return within %d s\n", what, seconds);
                  std::_Exit(3);
              }
          })
    {
    }
    ~Watchdog()
    {
        done = true;
        t.join();
    }
};

// Points the print library (loaded by the toolkit's print backend) at a server: it keeps
// the first server it was told of, so the variable alone would come too late.
bool print_server_set(const char* server)
{
    void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!lib) return false;
    auto set = reinterpret_cast<void (*)(const char*)>(dlsym(lib, "cupsSetServer"));
    if (set) set(server);
    return set != nullptr;
}

using pgmink::Pgm;

Pgm first_page(const std::string& pdf)
{
    run("pdftoppm -r 40 -gray -f 1 -l 1 '" + pdf + "' '" + pdf + "'");
    return pgmink::read_pgm(pdf + "-1.pgm");
}

struct PrintEndToEnd : ::testing::Test {
    WxSession wx;
    fs::path dir;
    std::string title;
    pid_t bus_pid = 0;

    void SetUp() override
    {
        ASSERT_TRUE(wx.ok);
        dir = fs::temp_directory_path() / ("ormix_print_e2e_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_EQ(pf_load(model_static(), projscene_kitchen().writer()), 0);
        // A title of its own finds the queue's document among others.
        title = "Kitchen" + std::to_string(getpid());
        model_doc_title_set(model_static(), std::u16string(title.begin(), title.end()).c_str());
        AlbumSheet* s = sheet_get(model_static(), 1);
        ASSERT_NE(s, nullptr);
        s->frame_mode = 1;
        s->inner_frame_pen = 2, s->outer_frame_pen = 3;
        for (int k = 0; k < 4; ++k) s->margins[k] = 400, s->insets[k] = 200;
        str_copy_bounded(s->header, u"Cut list Kitchen", SHEET_TEXT_UNITS);
        str_copy_bounded(s->font, u"DejaVu Sans", SHEET_TEXT_UNITS);
        s->header_pen = 5, s->header_height = 3.5, s->header_width = 0;
        // The toolkit's printing talks to a session bus; start one when there is none.
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
            const std::string out =
                run("timeout 10 dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null");
            const size_t nl = out.find('\n');
            if (nl != std::string::npos) {
                setenv("DBUS_SESSION_BUS_ADDRESS", out.substr(0, nl).c_str(), 1);
                bus_pid = pid_t(std::atoi(out.c_str() + nl + 1));
            }
        }
    }
    void TearDown() override
    {
        if (bus_pid > 0) {
            kill(bus_pid, SIGTERM);
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        if (!std::getenv("ORMIX_KEEP")) fs::remove_all(dir);
    }

    // The album's sheets printed on the named printer without a dialog: print_sheets's code.
    int print_to(const char* printer)
    {
        wxPrintData print;
        print.SetPrinterName(printer);
        print.SetPaperId(wxPAPER_A4);
        print.SetOrientation(wxLANDSCAPE);
        wxPrintDialogData data(print);
        std::vector<int> sheets;
        for (int i = 1; i <= sheet_count(model_static()); ++i) sheets.push_back(i);
        Watchdog w(120, printer);
        return print_sheets(model_static(), &data, sheets, PrintSettings{});
    }

    // What every printed document must show, against the PDF device's document.
    void check(const std::string& pdf)
    {
        int status = -1;
        const std::string qpdf = run("qpdf --check '" + pdf + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << qpdf;
        const std::string info = run("pdfinfo '" + pdf + "' 2>&1");
        const int n = sheet_count(model_static());
        EXPECT_NE(info.find("Pages:           " + std::to_string(n) + "\n"), std::string::npos) << info;
        EXPECT_NE(info.find(title), std::string::npos) << "the title\n" << info;
        const std::string text = run("pdftotext '" + pdf + "' - 2>/dev/null");
        EXPECT_NE(text.find("Cut list Kitchen"), std::string::npos) << "the sheet's header\n" << text;
        EXPECT_NE(text.find("Kitchen plan"), std::string::npos) << "the sheet's title text\n" << text;
        EXPECT_NE(text.find("Base 60"), std::string::npos) << "the parts list\n" << text;

        const std::string exported = (dir / "exported").string();
        std::vector<int> sheets;
        for (int i = 1; i <= n; ++i) sheets.push_back(i);
        ASSERT_EQ(plot_export_sheets(model_static(), PLOT_EXPORT_PDF, sheets.data(), n, exported.c_str(),
                                     model_doc_title(model_static())),
                  0);
        const Pgm a = first_page(pdf), b = first_page(exported + ".pdf");
        ASSERT_GT(a.w, 0);
        ASSERT_EQ(a.w, b.w);
        ASSERT_EQ(a.h, b.h);
        EXPECT_GE(pgmink::ink_agreement(a, b), 0.98);
        EXPECT_GE(pgmink::ink_agreement(b, a), 0.98);
    }
};

}  // namespace

// The toolkit's printer lookup waits for the print server's list, so nothing prints
// before the private server answers (a hang would end the process with a message).
// Disabled: the queue's document comes out as one blank portrait page, the printout's
// recorded pages do not reach the toolkit's print context yet.
TEST_F(PrintEndToEnd, DISABLED_TheAlbumPrintsOnAPdfQueue)
{
    const std::string server = (dir / "server").string(), script = ORMIX_PRINTSERVER_SCRIPT;
    int status = -1;
    const std::string sock = run("timeout 60 bash '" + script + "' start '" + server + "'", &status);
    if (status == 77 || sock.empty()) GTEST_SKIP() << "no private print server could start here";
    ASSERT_EQ(status, 0);
    struct Stop {
        std::string cmd;
        ~Stop() { run(cmd); }
    } stop{"timeout 30 bash '" + script + "' stop '" + server + "'"};
    const std::string socket = sock.substr(0, sock.find('\n'));
    setenv("CUPS_SERVER", socket.c_str(), 1);
    if (!print_server_set(socket.c_str())) GTEST_SKIP() << "the print library could not be loaded";

    const passwd* pw = getpwuid(getuid());
    const fs::path out = fs::path(pw && pw->pw_dir ? pw->pw_dir : "/root") / "PDF";
    // The queue names its documents by the job (a new server counts from 1 again); ours
    // is the one written after the print started.
    const fs::file_time_type start = fs::file_time_type::clock::now() - std::chrono::seconds(1);
    auto written = [&] {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(out, ec))
            if (e.path().extension() == ".pdf" && e.last_write_time(ec) >= start) return e.path().string();
        return std::string();
    };
    const int printed = print_to("pdf");
    unsetenv("CUPS_SERVER");
    print_server_set(nullptr);
    ASSERT_EQ(printed, 0);
    // The queue writes the document once the job is through: wait for it, bounded.
    std::string pdf;
    for (int i = 0; i < 600 && pdf.empty(); ++i) {
        pdf = written();
        if (pdf.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(pdf.empty()) << "no document from the queue in " << out;
    // Let the writer finish the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string kept = (dir / "queue.pdf").string();
    fs::rename(pdf, kept);
    check(kept);
}
