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
#include <gtk/gtkunixprint.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/gtk/print.h>
#include <wx/print.h>
#include <wx/spinctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "album/albumsheet.h"
#include "album/sheetent.h"
#include "core/str.h"
#include "app/printcmd.h"
#include "app/printfile.h"
#include "app/printlogic.h"
#include "attributes/attrreg.h"
#include "blockfile/bfcontainer.h"
#include "model/header.h"
#include "model/model.h"
#include "plot/plotexport.h"
#include "plotgl/plotprint.h"
#include "support/childtest.h"
#include "support/loadfix.h"
#include "support/pgmink.h"
#include "support/projscene.h"
#include "support/wxsession.h"
#include "ui2/printfix.h"
#include "ui2/uitext.h"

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

// A print operation that does not return in time: the command given (stopping the print
// server) ends the toolkit's wait, and the test fails instead of the process. Only when
// even that does not help within a minute is the process ended, with a message; the
// print server's guard then stops what the test started.
struct Watchdog {
    std::atomic<bool> done{false}, fired{false};
    std::thread t;
    Watchdog(int seconds, const char* what, std::string on_timeout)
        : t([this, seconds, what, on_timeout] {
              if (wait(seconds)) return;
              fired = true;
              std::fprintf(stderr, "print end to end: %s did not return within %d s\n", what, seconds);
              if (!on_timeout.empty() && std::system(on_timeout.c_str()) != 0)
                  std::fprintf(stderr, "print end to end: %s failed\n", on_timeout.c_str());
              if (wait(60)) return;
              std::fprintf(stderr, "print end to end: %s still did not return\n", what);
              std::_Exit(3);
          })
    {
    }
    ~Watchdog()
    {
        done = true;
        t.join();
    }
    bool wait(int seconds)
    {
        for (int i = 0; i < seconds * 10 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return done;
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

// An attribute of the job the print server keeps in its control file (the job's request as
// it came in): the value of a text attribute, or the integer of one, as text; empty when
// the file or the attribute is missing.
std::string queued_attribute(const fs::path& control, const std::string& name)
{
    std::FILE* f = std::fopen(control.c_str(), "rb");
    if (!f) return {};
    std::string data;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) data.append(buffer, n);
    std::fclose(f);
    // Each attribute: a tag byte, the name's length and the name, the value's length and the value.
    const std::string key = std::string(1, char(name.size() >> 8)) + char(name.size() & 0xff) + name;
    const size_t at = data.find(key);
    if (at == std::string::npos || at < 1 || at + key.size() + 2 > data.size()) return {};
    const unsigned char tag = static_cast<unsigned char>(data[at - 1]);
    const size_t v = at + key.size();
    const size_t length = size_t(static_cast<unsigned char>(data[v])) << 8 | static_cast<unsigned char>(data[v + 1]);
    if (v + 2 + length > data.size()) return {};
    if (tag == 0x21 && length == 4) {  // an integer, big-endian
        uint32_t i = 0;
        for (size_t k = 0; k < 4; ++k) i = i << 8 | static_cast<unsigned char>(data[v + 2 + k]);
        return std::to_string(int32_t(i));
    }
    return data.substr(v + 2, length);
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

void spin_controls(wxWindow* w, std::vector<wxSpinCtrl*>* out)
{
    for (wxWindow* child : w->GetChildren()) {
        if (auto* spin = dynamic_cast<wxSpinCtrl*>(child)) out->push_back(spin);
        spin_controls(child, out);
    }
}

// The widget a label of the dialog names ("Pages per side:"), or null.
GtkWidget* labelled(GtkWidget* w, const char* text)
{
    if (GTK_IS_LABEL(w) && std::strcmp(gtk_label_get_text(GTK_LABEL(w)), text) == 0)
        return gtk_label_get_mnemonic_widget(GTK_LABEL(w));
    if (!GTK_IS_CONTAINER(w)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = labelled(GTK_WIDGET(c->data), text);
    g_list_free(children);
    return found;
}

// The first widget of the type in w's tree, w itself first, or null.
GtkWidget* descendant(GtkWidget* w, GType type)
{
    if (G_TYPE_CHECK_INSTANCE_TYPE(w, type)) return w;
    if (!GTK_IS_CONTAINER(w)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = descendant(GTK_WIDGET(c->data), type);
    g_list_free(children);
    return found;
}

GtkComboBox* combo_box(GtkWidget* w) { return reinterpret_cast<GtkComboBox*>(descendant(w, GTK_TYPE_COMBO_BOX)); }
GtkTreeView* tree_view(GtkWidget* w) { return reinterpret_cast<GtkTreeView*>(descendant(w, GTK_TYPE_TREE_VIEW)); }

// Plays the user of the print command: on the program's page, the columns and OK; in the
// toolkit's dialog, the wanted printer's row and Print.
class User : public wxTimer {
public:
    User(const char* printer, int columns) : printer_(wxString::FromUTF8(printer)), columns_(columns) {}
    void Notify() override
    {
        ++ticks;
        if (!page_done) {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* page = dynamic_cast<wxDialog*>(top);
                if (!page || !page->IsModal()) continue;
                std::vector<wxSpinCtrl*> spins;
                spin_controls(page, &spins);
                if (spins.size() != 2) continue;
                // Columns first, as the user's spin of the first control.
                if (columns_ != 1) {
                    spins[0]->SetValue(columns_);
                    wxSpinEvent spun(wxEVT_SPINCTRL, spins[0]->GetId());
                    spun.SetEventObject(spins[0]);
                    spun.SetPosition(columns_);
                    spins[0]->ProcessWindowEvent(spun);
                }
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(page->FindWindow(wxID_OK));
                page->FindWindow(wxID_OK)->ProcessWindowEvent(ok);
                page_done = true;
                return;
            }
            return;
        }
        GList* tops = gtk_window_list_toplevels();
        for (GList* t = tops; t; t = t->next) {
            // The list also holds windows on their way out, whose class is already gone:
            // their type is tested before any cast.
            if (!GTK_IS_PRINT_UNIX_DIALOG(t->data)) continue;
            GtkWidget* w = GTK_WIDGET(t->data);
            if (!gtk_widget_get_visible(w)) continue;
            if (!seen) {
                // The range the dialog offers first.
                GtkPrintSettings* offered = gtk_print_unix_dialog_get_settings(GTK_PRINT_UNIX_DIALOG(w));
                all_pages = gtk_print_settings_get_print_pages(offered) == GTK_PRINT_PAGES_ALL;
                g_object_unref(offered);
                seen = true;
            }
            GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(w));
            const wxString name = printer ? wxString::FromUTF8(gtk_printer_get_name(printer)) : wxString();
            if (printer && (name == printer_ || (print_file_printer_name(printer_) && print_file_printer_name(name)))) {
                // What the dialog offers for the chosen printer, as the user finds it.
                GtkWidget* preview = gtk_dialog_get_widget_for_response(GTK_DIALOG(w), GTK_RESPONSE_APPLY);
                preview_offered = preview && gtk_widget_is_visible(preview) && gtk_widget_is_sensitive(preview);
                GtkWidget* nup = labelled(w, "Pages per side:");
                nup_offered = nup && gtk_widget_is_visible(nup) && gtk_widget_is_sensitive(nup);
                GtkComboBox* list = nup_offered && pages_per_side > 1 ? combo_box(nup) : nullptr;
                if (list) {
                    // The user's choice in the list: 1, 2, 4, 6, 9, 16.
                    GtkTreeModel* items = gtk_combo_box_get_model(list);
                    GtkTreeIter it;
                    for (bool more = gtk_tree_model_get_iter_first(items, &it); more;
                         more = gtk_tree_model_iter_next(items, &it)) {
                        gchar* text = nullptr;
                        gtk_tree_model_get(items, &it, 0, &text, -1);
                        const bool wanted = text && std::atoi(text) == pages_per_side;
                        g_free(text);
                        if (wanted) gtk_combo_box_set_active_iter(list, &it);
                    }
                }

                gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_OK);
                printed = true;
                break;
            }
            // The printers come while the dialog is up: try each row in turn.
            GtkTreeView* list = tree_view(w);
            GtkTreeModel* rows = list ? gtk_tree_view_get_model(list) : nullptr;
            const int n = rows ? gtk_tree_model_iter_n_children(rows, nullptr) : 0;
            if (n > 0) {
                GtkTreePath* path = gtk_tree_path_new_from_indices(row++ % n, -1);
                gtk_tree_selection_select_path(gtk_tree_view_get_selection(list), path);
                gtk_tree_path_free(path);
            }
        }
        g_list_free(tops);
    }
    int ticks = 0, row = 0;
    bool page_done = false, printed = false, seen = false, all_pages = false;
    bool preview_offered = true, nup_offered = true;
    int pages_per_side = 1;  // chosen in the toolkit's dialog when it offers the choice

private:
    wxString printer_;
    int columns_;
};

struct PrintEndToEnd : ::testing::Test {
    WxSession wx;
    fs::path dir;
    std::string title;
    std::string stop_server;  // stops the test's print server, when one runs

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
    }
    void TearDown() override
    {
        if (!std::getenv("ORMIX_KEEP")) fs::remove_all(dir);
        // The process's model goes back empty: later tests start from it.
        model_reset(model_static(), 0, 0);
    }

    // The album's sheets printed on the named printer without a dialog: print_sheets's code.
    // file: the document the toolkit's own file printer writes, when it is the printer.
    int print_to(const char* printer, const std::string& file = {}, PrintFailure* failure = nullptr,
                 const std::vector<GtkPageRange>& ranges = {}, std::vector<int> sheets = {})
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
        if (!ranges.empty()) {
            auto* native = static_cast<wxGtkPrintNativeData*>(data.GetPrintData().GetNativeData());
            GtkPrintSettings* config = native ? native->GetPrintConfig() : nullptr;
            if (!config) return -1;
            gtk_print_settings_set_print_pages(config, GTK_PRINT_PAGES_RANGES);
            gtk_print_settings_set_page_ranges(config, const_cast<GtkPageRange*>(ranges.data()), int(ranges.size()));
        }
        if (sheets.empty())
            for (int i = 1; i <= sheet_count(model_static()); ++i) sheets.push_back(i);
        Watchdog w(120, printer, stop_server);
        // As the command does after the dialog.
        PrintPageChoice pages;
        print_pages_take(&data, &pages);
        const int r = print_sheets(model_static(), &data, sheets, PrintSettings{}, &pages, failure);
        EXPECT_FALSE(w.fired) << "the print did not return in time";
        return r;
    }

    // The print command run as a user runs it (User above); true when the toolkit's
    // dialog was left with Print on the printer.
    // offers: what the dialog offered for the printer (preview, pages per side).
    bool command_print(const char* printer, int columns, bool* offers = nullptr, int pages_per_side = 1)
    {
        User user(printer, columns);
        user.pages_per_side = pages_per_side;
        user.Start(300);
        {
            Watchdog w(180, "the print command", stop_server);
            print_cmd(model_static(), 40730, nullptr);
            EXPECT_FALSE(w.fired) << "the print did not return in time";
        }
        user.Stop();
        EXPECT_TRUE(user.page_done) << "the program's print page did not come up";
        EXPECT_TRUE(user.all_pages) << "the toolkit's dialog did not start at \"All Pages\"";
        if (offers) offers[0] = user.preview_offered, offers[1] = user.nup_offered;
        return user.printed;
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

// Stops the test's print server, when one runs, at the end of the scope.
struct ServerStop {
    PrintEndToEnd& t;
    ~ServerStop()
    {
        if (!t.stop_server.empty()) run(t.stop_server);
        t.stop_server.clear();
    }
};

// The tests that print on a private print server run twice. First, here, a server starts
// (with a session bus when there is none) and the test runs again in a child process whose
// environment names them from its start, since the toolkit's printing, the print library
// and GLib read them from any thread at any time; then the server stops. In the child it
// returns true: the test goes on there. skip says why when the server could not start.
static bool on_private_server(PrintEndToEnd& t, std::string& skip)
{
    if (child_test_is_child()) {
        const char* server = std::getenv("ORMIX_TEST_PRINT_SERVER");
        t.stop_server = server ? "timeout 30 bash '" + std::string(ORMIX_PRINTSERVER_SCRIPT) + "' stop '" + server + "'" : "";
        return true;
    }
    const std::string server = (t.dir / "server").string(), script = ORMIX_PRINTSERVER_SCRIPT;
    int status = -1;
    // The server and its bus stop with this process, also when it does not end normally.
    const std::string out = run("timeout 60 bash '" + script + "' start '" + server + "' " + std::to_string(getpid()),
                                &status);
    if (status == 77 || out.empty()) {
        skip = "no private print server could start here";
        return false;
    }
    t.stop_server = "timeout 30 bash '" + script + "' stop '" + server + "'";
    const ServerStop stop{t};
    if (status != 0) {
        ADD_FAILURE() << "the print server script failed: " << status;
        return false;
    }
    const size_t nl = out.find('\n');
    const std::string socket = out.substr(0, nl);
    std::string bus = nl == std::string::npos ? std::string() : out.substr(nl + 1);
    bus = bus.substr(0, bus.find('\n'));
    // The toolkit's printing talks to a session bus: the server's own when there is none.
    ChildEnv env{{"CUPS_SERVER", socket}, {"ORMIX_TEST_PRINT_SERVER", server}};
    if (!bus.empty() && !std::getenv("DBUS_SESSION_BUS_ADDRESS")) env.push_back({"DBUS_SESSION_BUS_ADDRESS", bus});
    EXPECT_EQ(child_test_run(env), 0);
    return false;
}

// In the child of on_private_server: the album printed by print (0: printed) on the queue
// "pdf" of the private print server, which then stops (it writes the job's attributes as
// it does); the queue's document as the toolkit handed it over, or empty (skip says why
// when the print library could not be loaded).
static std::string print_on_queue(PrintEndToEnd& t, std::string& skip, const std::function<int()>& print)
{
    const ServerStop stop{t};
    const char* socket = std::getenv("CUPS_SERVER");
    const char* server = std::getenv("ORMIX_TEST_PRINT_SERVER");
    if (!socket || !server) {
        ADD_FAILURE() << "no private print server named";
        return {};
    }
    if (!print_server_set(socket)) {
        skip = "the print library could not be loaded";
        return {};
    }
    const int printed = print();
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
    const std::string kept = (t.dir / "queue.pdf").string();
    fs::copy_file(spooled, kept);
    return kept;
}

// The toolkit's printer lookup waits for the print server's list, so nothing prints
// before the private server answers (a hang would end the process with a message).
TEST_F(PrintEndToEnd, TheAlbumPrintsOnAPdfQueue)
{
    std::string skip;
    if (!on_private_server(*this, skip)) {
        if (!skip.empty()) GTEST_SKIP() << skip;
        return;
    }
    const std::string pdf = print_on_queue(*this, skip, [this] { return print_to("pdf"); });
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(pdf.empty());
    check(pdf);
    // The queue lists the job under the project's title and, one sheet printed, its name.
    EXPECT_EQ(queued_attribute(fs::path(std::getenv("ORMIX_TEST_PRINT_SERVER")) / "spool" / "c00001", "job-name"), title + "_Plan");
}

// "Pages per side: 2" chosen in the toolkit's dialog for a queue: the program lays the two
// cells out itself, the sheet upright in the first; the server is asked for one page a
// side, so it turns nothing (its own two-up turned each page the program had already laid
// onto the paper, and a landscape sheet came out upside down).
TEST_F(PrintEndToEnd, TwoPagesPerSideOnAQueuePrintTheSheetUprightIntoOneHalf)
{
    std::string skip;
    if (!on_private_server(*this, skip)) {
        if (!skip.empty()) GTEST_SKIP() << skip;
        return;
    }
    const std::string pdf =
        print_on_queue(*this, skip, [this] { return command_print("pdf", 1, nullptr, 2) ? 0 : -1; });
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(pdf.empty());
    const std::string asked = queued_attribute(fs::path(std::getenv("ORMIX_TEST_PRINT_SERVER")) / "spool" / "c00001", "number-up");
    EXPECT_TRUE(asked.empty() || asked == "1") << "the server lays out " << asked << " pages a side";
    // The sheet lies in the first of the two halves of the page along its longer side
    // and fills the cell's width.
    Pgm page = first_page(pdf);
    ASSERT_GT(page.w, 0);
    if (page.h > page.w) page = clockwise_turn(page);
    int x0 = page.w, x1 = -1;
    for (int y = 0; y < page.h; ++y)
        for (int x = 0; x < page.w; ++x)
            if (page.ink(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x);
    ASSERT_GE(x1, 0) << "the printed page is blank";
    const bool one_half = x1 < page.w * 0.56 || x0 > page.w * 0.44;
    EXPECT_TRUE(one_half) << "the sheet in one half: " << x0 << ".." << x1 << " of " << page.w;
    EXPECT_GT(x1 - x0, page.w * 3 / 10) << "the sheet fills its cell";
}

// The printed sheet lies on the paper where the PDF device puts it: the page's origin the
// toolkit moved into its margins must not move the sheet.
TEST_F(PrintEndToEnd, ThePrintedPageLooksLikeTheExportedOne)
{
    std::string skip;
    if (!on_private_server(*this, skip)) {
        if (!skip.empty()) GTEST_SKIP() << skip;
        return;
    }
    const std::string pdf = print_on_queue(*this, skip, [this] { return print_to("pdf"); });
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

// A file that cannot be written stops the print with one message that names the file
// and the system's reason.
TEST_F(PrintEndToEnd, AFileThatCannotBeWrittenFailsThePrintWithItsNameAndReason)
{
    struct Case {
        const char* what;
        fs::path file;
        int error;
    } const cases[] = {
        {"a folder that does not exist", dir / "missing" / "printed.pdf", ENOENT},
        {"a folder of the kernel's", "/proc/ormix-printed.pdf", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintFailure failure;
        EXPECT_EQ(print_to("Print to File", c.file.string(), &failure), PRINT_ERR_FILE);
        EXPECT_FALSE(fs::exists(c.file));
        EXPECT_EQ(failure.error_number, c.error);
        const std::u16string text = print_failure_text(PRINT_ERR_FILE, failure);
        const std::string shown = ui2_wx_text(text.c_str()).utf8_string();
        EXPECT_NE(shown.find(c.file.string()), std::string::npos) << shown;
        EXPECT_NE(shown.find(std::strerror(c.error)), std::string::npos) << shown;
    }
}

// A "Pages:" range of the toolkit's dialog chooses among the printed pages: the sheet
// printed three times gives three pages, of which the range keeps its own.
TEST_F(PrintEndToEnd, APageRangeChoosesAmongThePrintedPages)
{
    struct Case {
        const char* what;
        std::vector<GtkPageRange> ranges;  // the toolkit's, from 0
        int pages;
    } const cases[] = {
        {"every page", {}, 3},
        {"page 2", {{1, 1}}, 1},
        {"pages 2-3", {{1, 2}}, 2},
        {"pages 1 and 3", {{0, 0}, {2, 2}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pdf = (dir / "ranged.pdf").string();
        fs::remove(pdf);
        ASSERT_EQ(print_to("Print to File", pdf, nullptr, c.ranges, {1, 1, 1}), 0);
        const std::string info = run("pdfinfo '" + pdf + "' 2>&1");
        EXPECT_NE(info.find("Pages:           " + std::to_string(c.pages) + "\n"), std::string::npos) << info;
    }
}

// Two more sheets after the kitchen's plan, laid out as it is, with headers of their own.
static void second_and_third_sheet_add()
{
    const AlbumSheet first = *sheet_get(model_static(), 1);
    const char16_t* headers[] = {u"Second sheet", u"Third sheet"};
    for (const char16_t* header : headers) {
        const int added = album_sheet_add(model_static());
        ASSERT_GT(added, 1);
        AlbumSheet* s = sheet_get(model_static(), added);
        std::copy(std::begin(first.paper), std::end(first.paper), s->paper);
        std::copy(std::begin(first.margins), std::end(first.margins), s->margins);
        std::copy(std::begin(first.insets), std::end(first.insets), s->insets);
        s->frame_mode = first.frame_mode;
        s->inner_frame_pen = first.inner_frame_pen, s->outer_frame_pen = first.outer_frame_pen;
        str_copy_bounded(s->font, first.font, SHEET_TEXT_UNITS);
        str_copy_bounded(s->header, header, SHEET_TEXT_UNITS);
        s->header_pen = first.header_pen, s->header_height = first.header_height, s->header_width = 0;
    }
}

// Which of the headers of the three sheets page n (from 1) of the document shows.
static std::vector<std::string> headers_on_page(const std::string& pdf, int n)
{
    const std::string page = std::to_string(n);
    const std::string text = run("pdftotext -f " + page + " -l " + page + " '" + pdf + "' - 2>/dev/null");
    std::vector<std::string> found;
    for (const char* header : {"Cut list Kitchen", "Second sheet", "Third sheet"})
        if (text.find(header) != std::string::npos) found.push_back(header);
    return found;
}

// On a printer, page 1 of "pages 2-3" is the second sheet, not the first: the toolkit
// numbers the chosen pages from 1.
TEST_F(PrintEndToEnd, APrintersChosenPagesShowTheirOwnSheets)
{
    std::string skip;
    if (!on_private_server(*this, skip)) {
        if (!skip.empty()) GTEST_SKIP() << skip;
        return;
    }
    ASSERT_NO_FATAL_FAILURE(second_and_third_sheet_add());
    const std::string pdf =
        print_on_queue(*this, skip, [this] { return print_to("pdf", {}, nullptr, {{1, 2}}, {1, 2, 3}); });
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(pdf.empty());
    const std::string info = run("pdfinfo '" + pdf + "' 2>&1");
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    EXPECT_EQ(headers_on_page(pdf, 1), std::vector<std::string>{"Second sheet"});
    EXPECT_EQ(headers_on_page(pdf, 2), std::vector<std::string>{"Third sheet"});
}

// The file the toolkit's file printer writes holds the chosen pages in turn, each showing
// its own sheet.
TEST_F(PrintEndToEnd, AFilesChosenPagesShowTheirOwnSheets)
{
    ASSERT_NO_FATAL_FAILURE(second_and_third_sheet_add());
    struct Case {
        const char* what;
        std::vector<GtkPageRange> ranges;  // the toolkit's, from 0
        std::vector<std::string> headers;  // of the printed pages in turn
    } const cases[] = {
        {"pages 2-3", {{1, 2}}, {"Second sheet", "Third sheet"}},
        {"pages 1 and 3", {{0, 0}, {2, 2}}, {"Cut list Kitchen", "Third sheet"}},
        {"page 3", {{2, 2}}, {"Third sheet"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pdf = (dir / "sheets.pdf").string();
        fs::remove(pdf);
        ASSERT_EQ(print_to("Print to File", pdf, nullptr, c.ranges, {1, 2, 3}), 0);
        const std::string info = run("pdfinfo '" + pdf + "' 2>&1");
        EXPECT_NE(info.find("Pages:           " + std::to_string(c.headers.size()) + "\n"), std::string::npos) << info;
        for (size_t page = 1; page <= c.headers.size(); ++page)
            EXPECT_EQ(headers_on_page(pdf, int(page)), std::vector<std::string>{c.headers[page - 1]})
                << "page " << page;
    }
}

namespace {

// The data of a print on the printer with the toolkit's page ranges (from 0) and pages
// per side, as its dialog leaves them; the range taken out as the command takes it.
int print_ranged(const char* printer, const std::vector<GtkPageRange>& ranges, int per_side,
                 const std::vector<int>& sheets, const std::string& file = {}, int orientation = wxLANDSCAPE)
{
    wxPrintData print;
    print.SetPrinterName(printer);
    print.SetPaperId(wxPAPER_A4);
    print.SetOrientation(wxPrintOrientation(orientation));
    wxPrintDialogData data(print);
    auto* native = static_cast<wxGtkPrintNativeData*>(data.GetPrintData().GetNativeData());
    GtkPrintSettings* config = native ? native->GetPrintConfig() : nullptr;
    if (!config) return -1;
    if (!file.empty()) {
        gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
        gtk_print_settings_set(config, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
        gtk_print_settings_set(config, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
        g_free(uri);
    }
    gtk_print_settings_set_print_pages(config, GTK_PRINT_PAGES_RANGES);
    gtk_print_settings_set_page_ranges(config, const_cast<GtkPageRange*>(ranges.data()), int(ranges.size()));
    gtk_print_settings_set_number_up(config, per_side);
    PrintPageChoice pages;
    print_pages_take(&data, &pages);
    return print_sheets(model_static(), &data, sheets, PrintSettings{}, &pages);
}

}  // namespace

// "Pages per side: 2" with "Pages: 2-3" on a queue, the sheet printed three times: the
// range names the second and third sheet's pages (as on the file printer, where "Pages: 2"
// is the second sheet), and both go onto one paper, one in each half. A range beyond the
// pages names none: the print says so before anything reaches the printer.
TEST_F(PrintEndToEnd, ARangeWithPagesPerSideOnAQueuePrintsTheSheetsItNames)
{
    std::string skip;
    if (!on_private_server(*this, skip)) {
        if (!skip.empty()) GTEST_SKIP() << skip;
        return;
    }
    int beyond = 0;
    const std::string pdf = print_on_queue(*this, skip, [&] {
        beyond = print_ranged("pdf", {{4, 4}}, 2, {1, 1, 1});
        return print_ranged("pdf", {{1, 2}}, 2, {1, 1, 1});
    });
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(beyond, PRINT_NO_PAGE) << "page 5 of three";
    ASSERT_FALSE(pdf.empty());
    const std::string info = run("pdfinfo '" + pdf + "' 2>&1");
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    Pgm page = first_page(pdf);
    ASSERT_GT(page.w, 0);
    if (page.h > page.w) page = clockwise_turn(page);
    int left = 0, right = 0;
    for (int y = 0; y < page.h; ++y)
        for (int x = 0; x < page.w; ++x)
            if (page.ink(x, y)) ++(x < page.w / 2 ? left : right);
    // Each half holds a sheet (one sheet alone in a half leaves the other with its overhang
    // of the cell: a third of the ink of the half the sheet is in).
    EXPECT_GT(left, 1000) << "a sheet in the left half";
    EXPECT_GT(right, left / 2) << "a sheet in the right half as in the left: " << right << " against " << left;
}

// On the file printer a range beyond the printed pages writes no file and says so.
TEST_F(PrintEndToEnd, ARangeBeyondThePagesPrintsNothingAndSaysSo)
{
    const std::string pdf = (dir / "beyond.pdf").string();
    EXPECT_EQ(print_ranged("Print to File", {{3, 5}}, 1, {1, 1}, pdf), PRINT_NO_PAGE);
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
        PrintFailure failure;
        EXPECT_EQ(print_to("pdf", {}, &failure), PRINT_ERR_NO_SERVER);
        const std::string shown = ui2_wx_text(print_failure_text(PRINT_ERR_NO_SERVER, failure).c_str()).utf8_string();
        EXPECT_NE(shown.find("\"pdf\""), std::string::npos) << shown;
        EXPECT_NE(shown.find("No print server answered"), std::string::npos) << shown;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    }
    cupsSetServer(nullptr);
    close(fd);
}

// The print command through the program's page and the toolkit's dialog, as a user prints:
// a job arrives in the queue chosen there.
TEST_F(PrintEndToEnd, TheCommandPrintsOnTheQueueChosenInTheDialog)
{
    std::string skip;
    if (!on_private_server(*this, skip)) {
        if (!skip.empty()) GTEST_SKIP() << skip;
        return;
    }
    const std::string pdf = print_on_queue(*this, skip, [this] { return command_print("pdf", 1) ? 0 : -1; });
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(pdf.empty());
    check(pdf);
}

// Two sheets across one page chosen on the program's page, the toolkit's file printer in
// its dialog: the printed page holds the sheet where that layout puts it, fitted into the
// left half of the paper and centred in it from top to bottom.
TEST_F(PrintEndToEnd, TheCommandsTwoColumnsPrintTheSheetIntoTheLeftHalf)
{
    // The file printer writes output.pdf into the working folder; no print server adds
    // its queues.
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    cupsSetServer((dir / "none.sock").c_str());
    bool offers[2] = {true, true};
    const bool printed = command_print("Print to File", 2, offers);
    cupsSetServer(nullptr);
    fs::current_path(before);
    ASSERT_TRUE(printed);
    // The toolkit's file printer does not lay pages side by side nor show a preview
    // itself: the dialog offers neither.
    EXPECT_FALSE(offers[0]) << "\"Print Preview\" is offered";
    EXPECT_FALSE(offers[1]) << "\"Pages per side\" is offered";

    const std::string pdf = (dir / "output.pdf").string();
    ASSERT_TRUE(fs::exists(pdf));
    const Pgm page = first_page(pdf);
    ASSERT_GT(page.w, 0);
    int x0 = page.w, x1 = -1, y0 = page.h, y1 = -1;
    for (int y = 0; y < page.h; ++y)
        for (int x = 0; x < page.w; ++x)
            if (page.ink(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    ASSERT_GE(x1, 0) << "the printed page is blank";
    // Each cell of a 2 x 1 layout is half the paper's width and its whole height; the
    // automatic zoom that going n-up switches on fits the landscape sheet's drawing area
    // to the cell's width, and "Center" puts it halfway down. The frame in the sheet's
    // margins, placed from the paper's corner, reaches a few hundredths beyond the cell.
    EXPECT_LT(x1, page.w * 0.56);
    EXPECT_GT(x1 - x0, page.w * 3 / 10) << "the sheet fills its cell's width";
    EXPECT_NEAR((y0 + y1) / 2.0, page.h / 2.0, page.h * 0.06);
    EXPECT_LT(y1 - y0, page.h / 2) << "a landscape sheet in a portrait cell is wider than high";
}

// A test that fails or is killed leaves no print server and no bus behind: the server's
// guard stops both once the process that started them has ended.
TEST(PrintServer, ItsGuardStopsItWhenItsOwnerEnds)
{
    const fs::path dir = fs::temp_directory_path() / ("ormix_print_guard_" + std::to_string(getpid()));
    fs::remove_all(dir);
    const std::string owner = run("sleep 600 >/dev/null 2>&1 & echo $!");
    const pid_t owner_pid = pid_t(std::atoi(owner.c_str()));
    ASSERT_GT(owner_pid, 0);
    const std::string script = ORMIX_PRINTSERVER_SCRIPT;
    int status = -1;
    run("timeout 60 bash '" + script + "' start '" + dir.string() + "' " + std::to_string(owner_pid), &status);
    if (status == 77) {
        kill(owner_pid, SIGTERM);
        GTEST_SKIP() << "no private print server could start here";
    }
    ASSERT_EQ(status, 0);
    std::vector<pid_t> started;
    for (const char* file : {"cupsd.pid", "bus.pid"}) {
        FILE* f = std::fopen((dir / file).c_str(), "r");
        int pid = 0;
        if (f && std::fscanf(f, "%d", &pid) == 1 && pid > 0) started.push_back(pid_t(pid));
        if (f) std::fclose(f);
    }
    EXPECT_FALSE(started.empty());
    for (pid_t pid : started) EXPECT_EQ(kill(pid, 0), 0) << pid << " runs while its owner does";
    kill(owner_pid, SIGTERM);
    for (pid_t pid : started) {
        for (int i = 0; i < 150 && kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_NE(kill(pid, 0), 0) << pid << " was left running";
    }
    run("timeout 30 bash '" + script + "' stop '" + dir.string() + "'");
    fs::remove_all(dir);
}

// Cancel in the toolkit's print dialog: a cancel (not a failure, which the command would
// report to the user), and the frame takes input again.
TEST(PrintDialogFix, PrintCancelledInTheDialogPrintsNothing)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "frame", wxPoint(0, 0), wxSize(400, 300));
    frame->Show();
    wxTheApp->SetTopWindow(frame);
    WxSession::pump(10);

    struct CancelAnswer : wxTimer {
        void Notify() override
        {
            GList* tops = gtk_window_list_toplevels();
            for (GList* t = tops; t; t = t->next)
                if (GTK_IS_PRINT_UNIX_DIALOG(t->data) && gtk_widget_get_visible(GTK_WIDGET(t->data))) {
                    gtk_dialog_response(GTK_DIALOG(t->data), GTK_RESPONSE_CANCEL);
                    ++answered;
                }
            g_list_free(tops);
        }
        int answered = 0;
    } cancel;
    PrintDialogFix dialog(0, UI2_PRINT_TO_FILE, frame);
    cancel.Start(300);
    EXPECT_EQ(dialog.DoModal(), UI2_PRINT_CANCEL);
    cancel.Stop();
    EXPECT_GE(cancel.answered, 1);
    EXPECT_TRUE(frame->IsEnabled());
    frame->Destroy();
    WxSession::pump(5);
}

