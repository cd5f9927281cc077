// The program's arguments as main got them. File names on the command line are bytes;
// the toolkit's own copy of the arguments is converted (a name that does not convert is
// dropped, its narrow form turns every other letter into '_'), so the command line is
// read from main's bytes, less the options the toolkit took for itself.
#pragma once
#include <string>
#include <vector>

// Keeps main's arguments (they live as long as the program).
void app_main_args_keep(int argc, char** argv);
// The arguments kept, as wide strings that keep every byte (enc_wide_from_path_bytes),
// without those the toolkit took: toolkit holds the arguments it left, as UTF-8. An
// argument of ASCII alone stays when it is the next of the toolkit's ASCII arguments
// (the toolkit's options are ASCII); any other stays. Without kept arguments, the
// toolkit's own.
std::vector<std::u16string> app_main_args(const std::vector<std::string>& toolkit);
// The same rule on given arguments.
std::vector<std::u16string> app_args_match(int argc, const char* const* argv, const std::vector<std::string>& toolkit);
