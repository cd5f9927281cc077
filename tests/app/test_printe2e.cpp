// Printing end to end: the sample kitchen's album printed through the toolkit's print
// operation, without a dialog, on a PDF-writing queue of a private print server. The
// document the queue receives must pass qpdf, carry its title and page count, keep its
// header as text, and look like the PDF device's own document of the same sheet.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <dlfcn.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtk/gtk.h>
#include <wx/gtk/print.h>
#include <wx/print.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "album/albumsheet.h"
#include "album/sheetent.h"
#include "core/str.h"
#include "app/printcmd.h"
#include "attributes/attrreg.h"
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

// The raster turned a quarter clockwise.
Pgm clockwise_turn(const Pgm& p)
{
    Pgm t;
    t.w = p.h, t.h = p.w;
    t.px.resize(p.px.size());
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) t.px[size_t(x) * t.w + (p.h - 1 - y)] = p.px[size_t(y) * p.w + x];
    return t;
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
        model_reset(model_static(), 0, 0);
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
        // The plan's parts-list table reads its values through the attribute registry the
        // program sets up at start.
        ASSERT_EQ(attr_registry_setup(), 0);
        // The PDF device draws no pixel images: the printed page is compared with its
        // document without the plan's QR code.
        SheetEntity* qr = sheet_entity(model_static(), 1, 3);
        ASSERT_TRUE(qr && qr->kind == -26);
        qr->image_width = 0;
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
        // The process's model goes back empty: later tests start from it.
        model_reset(model_static(), 0, 0);
    }

    // The album's sheets printed on the named printer without a dialog: print_sheets's code.
    // file: the document the toolkit's own file printer writes, when it is the printer.
    int print_to(const char* printer, const std::string& file = {})
    {
        wxPrintData print;
        print.SetPrinterName(printer);
        print.SetPaperId(wxPAPER_A4);
        print.SetOrientation(wxLANDSCAPE);
        wxPrintDialogData data(print);
        if (!file.empty()) {
            // What the toolkit's dialog leaves in the settings when it prints to a file.
            auto* native = static_cast<wxGtkPrintNativeData*>(data.GetPrintData().GetNativeData());
            GtkPrintSettings* config = native ? native->GetPrintConfig() : nullptr;
            if (!config) return -1;
            gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
            gtk_print_settings_set(config, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
            gtk_print_settings_set(config, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
            g_free(uri);
        }
        std::vector<int> sheets;
        for (int i = 1; i <= sheet_count(model_static()); ++i) sheets.push_back(i);
        Watchdog w(120, printer);
        return print_sheets(model_static(), &data, sheets, PrintSettings{});
    }

    // What every printed document must show.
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
        EXPECT_NE(text.find("Kitchen plan"), std::string::npos) << "the plan's title element\n" << text;
        EXPECT_NE(text.find("Material"), std::string::npos) << "the table's column title\n" << text;
        EXPECT_NE(text.find("Wall 105 door"), std::string::npos) << "a board's name in the table\n" << text;
    }

    // The printed page's ink against the PDF device's document of the same sheets.
    void compare_ink(const std::string& pdf)
    {
        const int n = sheet_count(model_static());
        const std::string exported = (dir / "exported").string();
        std::vector<int> sheets;
        for (int i = 1; i <= n; ++i) sheets.push_back(i);
        ASSERT_EQ(plot_export_sheets(model_static(), PLOT_EXPORT_PDF, sheets.data(), n, exported.c_str(),
                                     model_doc_title(model_static())),
                  0);
        // The toolkit lays a landscape page onto portrait paper turned a quarter
        // counter-clockwise; the clockwise turn of the raster undoes that.
        const Pgm b = first_page(exported + ".pdf");
        Pgm a = first_page(pdf);
        if ((a.w > a.h) != (b.w > b.h)) a = clockwise_turn(a);
        ASSERT_GT(a.w, 0);
        ASSERT_EQ(a.w, b.w);
        ASSERT_EQ(a.h, b.h);
        EXPECT_GE(pgmink::ink_agreement(a, b), 0.98);
        EXPECT_GE(pgmink::ink_agreement(b, a), 0.98);
    }
};

}  // namespace

// The album printed without a dialog on the queue of a private print server; the queue's
// document as the toolkit handed it over, or empty (skip says why when the server could
// not start).
static std::string print_on_queue(PrintEndToEnd& t, std::string& skip)
{
    const fs::path& dir = t.dir;
    const std::string server = (dir / "server").string(), script = ORMIX_PRINTSERVER_SCRIPT;
    int status = -1;
    const std::string sock = run("timeout 60 bash '" + script + "' start '" + server + "'", &status);
    if (status == 77 || sock.empty()) {
        skip = "no private print server could start here";
        return {};
    }
    if (status != 0) {
        ADD_FAILURE() << "the print server script failed: " << status;
        return {};
    }
    struct Stop {
        std::string cmd;
        ~Stop() { run(cmd); }
    } stop{"timeout 30 bash '" + script + "' stop '" + server + "'"};
    const std::string socket = sock.substr(0, sock.find('\n'));
    setenv("CUPS_SERVER", socket.c_str(), 1);
    if (!print_server_set(socket.c_str())) {
        skip = "the print library could not be loaded";
        return {};
    }

    const int printed = t.print_to("pdf");
    unsetenv("CUPS_SERVER");
    print_server_set(nullptr);
    EXPECT_EQ(printed, 0);
    if (printed != 0) return {};
    // The server keeps the job's document as the toolkit handed it over: wait for it, bounded.
    const fs::path spooled = fs::path(server) / "spool" / "d00001-001";
    for (int i = 0; i < 300 && !fs::exists(spooled); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!fs::exists(spooled)) {
        ADD_FAILURE() << "no document reached the queue";
        return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string kept = (dir / "queue.pdf").string();
    fs::copy_file(spooled, kept);
    return kept;
}

// The toolkit's printer lookup waits for the print server's list, so nothing prints
// before the private server answers (a hang would end the process with a message).
TEST_F(PrintEndToEnd, TheAlbumPrintsOnAPdfQueue)
{
    std::string skip;
    const std::string pdf = print_on_queue(*this, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(pdf.empty());
    check(pdf);
}

// The printed sheet lies on the paper where the PDF device puts it: the page's origin the
// toolkit moved into its margins must not move the sheet.
TEST_F(PrintEndToEnd, ThePrintedPageLooksLikeTheExportedOne)
{
    std::string skip;
    const std::string pdf = print_on_queue(*this, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(pdf.empty());
    compare_ink(pdf);
}

// The toolkit's file printer chosen in its dialog writes the same document as a print
// server's queue gets, and needs no print server.
TEST_F(PrintEndToEnd, TheAlbumPrintsToTheToolkitsFilePrinter)
{
    const std::string pdf = (dir / "printed.pdf").string();
    ASSERT_EQ(print_to("Print to File", pdf), 0);
    ASSERT_TRUE(fs::exists(pdf));
    check(pdf);
    compare_ink(pdf);
}

// A file that cannot be written stops the print with the printer's error.
TEST_F(PrintEndToEnd, AFileThatCannotBeWrittenFailsThePrint)
{
    const fs::path pdf = dir / "missing" / "printed.pdf";
    EXPECT_EQ(print_to("Print to File", pdf.string()), PRINT_ERR_PRINTER);
    EXPECT_FALSE(fs::exists(pdf));
}

// A print server that takes the connection and never answers, or none at all: the print
// ends with its error within a bounded wait instead of waiting for the toolkit's lookup.
TEST_F(PrintEndToEnd, NoAnsweringPrintServerEndsThePrintWithAnError)
{
    const std::string mute = (dir / "mute.sock").string(), none = (dir / "none.sock").string();
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(mute.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, mute.c_str(), mute.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(fd, 4), 0);
    for (const std::string& server : {mute, none}) {
        SCOPED_TRACE(server);
        cupsSetServer(server.c_str());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(print_to("pdf"), PRINT_ERR_NO_SERVER);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    }
    cupsSetServer(nullptr);
    close(fd);
}
