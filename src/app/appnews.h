// The texts that come with the program: the news, the acknowledgements and the about
// box with version, build date and platform.
#pragma once
#include <string>

struct ProjectModel;

// The text of a resource, decoded by its byte-order mark: UTF-16LE, UTF-8, else 8-bit
// (Latin-1); empty when the resource is missing. The mark itself is not part of it.
std::u16string app_resource_text(const char16_t* name, const char16_t* type);

// Commands 39996 and 39995: the news and bug fixes, the news of the rendering add-on.
int dlg_news_fixes_show();
int dlg_news_luxoren_show();
// The acknowledgements of the libraries used, with their byte-order mark as stored;
// empty when missing. The string operation's result.
int ack_text_load(std::u16string* out);
// Command 40000: the about box.
int app_about_cmd(ProjectModel* model);
