// The print server's printers. The print server's library is opened on the first
// question, not at start-up: it brings some twenty libraries of its own (TLS, Kerberos,
// service discovery) that every start would load and relocate before the first frame.
#include "app/printcups.h"

#include <cups/cups.h>
#include <dlfcn.h>

namespace {

struct CupsCalls {
    decltype(&httpConnect2) connect;
    decltype(&cupsServer) server;
    decltype(&ippPort) port;
    decltype(&cupsEncryption) encryption;
    decltype(&httpSetTimeout) set_timeout;
    decltype(&cupsGetDests2) get_dests;
    decltype(&cupsLastError) last_error;
    decltype(&cupsGetDest) get_dest;
    decltype(&cupsFreeDests) free_dests;
    decltype(&httpClose) close;
};

template <class F>
bool bind(void* lib, const char* name, F* fn)
{
    *fn = reinterpret_cast<F>(dlsym(lib, name));
    return *fn != nullptr;
}

// Null when the library or one of its calls is missing: then no server can answer.
const CupsCalls* cups_calls()
{
    static const CupsCalls* calls = [] () -> const CupsCalls* {
        void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static CupsCalls c{};
        const bool all = bind(lib, "httpConnect2", &c.connect) && bind(lib, "cupsServer", &c.server) &&
                         bind(lib, "ippPort", &c.port) && bind(lib, "cupsEncryption", &c.encryption) &&
                         bind(lib, "httpSetTimeout", &c.set_timeout) && bind(lib, "cupsGetDests2", &c.get_dests) &&
                         bind(lib, "cupsLastError", &c.last_error) && bind(lib, "cupsGetDest", &c.get_dest) &&
                         bind(lib, "cupsFreeDests", &c.free_dests) && bind(lib, "httpClose", &c.close);
        return all ? &c : nullptr;
    }();
    return calls;
}

}  // namespace

int print_dest_check(const char* printer, int wait_ms)
{
    const CupsCalls* c = cups_calls();
    if (!c) return PRINT_DEST_NO_SERVER;
    http_t* http = c->connect(c->server(), c->port(), nullptr, AF_UNSPEC, c->encryption(), 1, wait_ms, nullptr);
    if (!http) return PRINT_DEST_NO_SERVER;
    // A server that takes the connection but never answers ends the wait too.
    c->set_timeout(http, wait_ms / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
    cups_dest_t* dests = nullptr;
    const int n = c->get_dests(http, &dests);
    const bool answered = c->last_error() <= IPP_STATUS_OK_EVENTS_COMPLETE;
    const char* name = printer && *printer ? printer : nullptr;
    const bool found = c->get_dest(name, nullptr, n, dests) != nullptr;
    c->free_dests(n, dests);
    c->close(http);
    if (found) return PRINT_DEST_FOUND;
    return answered ? PRINT_DEST_UNKNOWN : PRINT_DEST_NO_SERVER;
}
