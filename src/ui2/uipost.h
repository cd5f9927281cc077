// Results that worker threads hand to a window. The window holds a post address and
// closes it when it goes; results travel through the application's queue and reach the
// window on the UI thread only while its address is open. One that arrives after the
// window went is discarded (its payload freed), never handed to freed memory.
#pragma once
#include <memory>

class wxEvent;
class wxEvtHandler;

struct Ui2PostAddress;
using Ui2PostRef = std::shared_ptr<Ui2PostAddress>;

// An open address of the handler (UI thread); null without memory.
Ui2PostRef ui2_post_address_open(wxEvtHandler* handler);
// From the handler's destruction (UI thread): nothing reaches it afterwards.
void ui2_post_address_close(const Ui2PostRef& address);
// Any thread: queues the event (owned from here) for the address's handler. discard
// frees the payload of an event that is not delivered (the address closed or null, no
// application, memory short); it may run on the calling thread.
void ui2_post(const Ui2PostRef& address, wxEvent* event, void (*discard)(wxEvent*));
