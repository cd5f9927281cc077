#include "ui2/uipost.h"

#include <new>

#include <wx/app.h>
#include <wx/event.h>

// Read and written on the UI thread only: the workers only carry the reference.
struct Ui2PostAddress {
    wxEvtHandler* handler;
};

namespace {

// One queued event; the payload is discarded unless the event reached its handler.
struct Parcel {
    Ui2PostRef address;
    wxEvent* event;
    void (*discard)(wxEvent*);
    bool delivered = false;
    Parcel(const Ui2PostRef& a, wxEvent* e, void (*d)(wxEvent*)) : address(a), event(e), discard(d) {}
    Parcel(const Parcel&) = delete;
    Parcel& operator=(const Parcel&) = delete;
    ~Parcel()
    {
        if (!delivered && discard) discard(event);
        delete event;
    }
    void deliver()
    {
        if (!address || !address->handler) return;
        delivered = true;
        address->handler->ProcessEvent(*event);
    }
};

}  // namespace

Ui2PostRef ui2_post_address_open(wxEvtHandler* handler)
{
    try {
        return std::make_shared<Ui2PostAddress>(Ui2PostAddress{handler});
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void ui2_post_address_close(const Ui2PostRef& address)
{
    if (address) address->handler = nullptr;
}

void ui2_post(const Ui2PostRef& address, wxEvent* event, void (*discard)(wxEvent*))
{
    if (!event) return;
    std::shared_ptr<Parcel> parcel;
    try {
        parcel = std::make_shared<Parcel>(address, event, discard);
    } catch (const std::bad_alloc&) {
        if (discard) discard(event);
        delete event;
        return;
    }
    // The application outlives every window; its queue takes events from any thread.
    if (address && wxTheApp) wxTheApp->CallAfter([parcel] { parcel->deliver(); });
}
