// The text of a saved view whose key-frame script is long: frame i is
// numbered 10 * (i + 1), has the scale 1 + i / 1000 and one section plane
// whose id is i % 30000 + 1 (ids are 16-bit). The view reader's test and its benchmark read it.
#ifndef TESMAR_TESTS_SCENE_LONG_SCRIPT_FILE_H
#define TESMAR_TESTS_SCENE_LONG_SCRIPT_FILE_H

#include <cstdio>
#include <string>

inline std::string LongScriptViewText(int frames) {
    std::string text = "Loop True\n";
    char line[160];
    for (int i = 0; i < frames; ++i) {
        std::snprintf(line, sizeof line,
                      "KeyFrame %d\n\tScale %f\n\tSectionPlane X 0.5 %d False 1\nEnd\n",
                      10 * (i + 1), 1.0 + i / 1000.0, i % 30000 + 1);
        text += line;
    }
    // A line after the script applies to the view again.
    text += "Scale 0.5\n";
    return text;
}

#endif
