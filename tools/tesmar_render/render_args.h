// The command line of tesmar-render:
//   tesmar-render VOLUME [--dataset N] [--view VIEW.tvw] [--size W H] [--repeat N]
//                 [--threads N] -o IMAGE
#ifndef TESMAR_TOOLS_RENDER_ARGS_H
#define TESMAR_TOOLS_RENDER_ARGS_H

#include <string>

struct RenderArgs {
    std::string Volume;
    std::string ViewFile;  // empty: none
    std::string Output;
    int Width = 256, Height = 256;
    int Repeat = 1;
    int Dataset = 1;  // of a file with several volumes, counted from 1
    int Threads = 0;  // render workers; 0 every hardware thread
};

// Fills args; false with the reason in error when the line is not usable.
bool RenderArgsParse(int argc, char **argv, RenderArgs *args, std::string *error);

const char *RenderArgsUsage();

#endif
