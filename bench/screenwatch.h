// A program timed from its launch to the first picture it shows, watched from outside:
// the bench starts one X server of its own, launches the program on it and reads the
// screen back every few milliseconds, each read reduced to a grid of mean brightness.
// The program's picture is the one that stays unchanged while the program sits idle;
// its first frame is the earliest read that already matches that picture. The server's
// start is charged to no program.
#pragma once

#include <string>
#include <vector>

struct ScreenWatch;

struct LaunchTiming {
    double first_picture_s = -1;  // launch to the first read that shows the final picture
    int view_width = 0, view_height = 0;  // the largest drawing window the program opened
};

// Starts the X server (1280 x 1024, 24 bits) and connects to it: 0, or -8003 when no
// server starts or none answers.
int screen_watch_open(ScreenWatch** out);
void screen_watch_close(ScreenWatch* watch);

// Launches argv (argv[0] a path or a name on the PATH) with the extra "NAME=value" entries in its environment
// and DISPLAY set to the watch's server, waits for its picture, then ends it. 0, or
// -8003 when the program does not start, ends by itself, or shows nothing settled
// within timeout_s.
int screen_watch_launch(ScreenWatch* watch, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        double timeout_s, LaunchTiming* out);
