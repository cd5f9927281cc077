// The print server's printers.
#include "app/printcups.h"

#include <cups/cups.h>

int print_dest_check(const char* printer, int wait_ms)
{
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, wait_ms, nullptr);
    if (!http) return PRINT_DEST_NO_SERVER;
    // A server that takes the connection but never answers ends the wait too.
    httpSetTimeout(http, wait_ms / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(http, &dests);
    const bool answered = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
    const char* name = printer && *printer ? printer : nullptr;
    const bool found = cupsGetDest(name, nullptr, n, dests) != nullptr;
    cupsFreeDests(n, dests);
    httpClose(http);
    if (found) return PRINT_DEST_FOUND;
    return answered ? PRINT_DEST_UNKNOWN : PRINT_DEST_NO_SERVER;
}
