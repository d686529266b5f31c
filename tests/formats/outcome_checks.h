// What the reader and file tests look at after a call: the message boxes
// that were shown and the voxels of a volume that was made.
#ifndef TESMAR_TESTS_FORMATS_OUTCOME_CHECKS_H
#define TESMAR_TESTS_FORMATS_OUTCOME_CHECKS_H

#include <string>
#include <vector>

#include "platform/message_box.h"
#include "scene/volume_list.h"
#include "volume.h"

namespace fixture {

// "text | caption" of the one message shown; "" when none was, and
// "several messages" when more were, so that a second box shows as a fault.
inline std::string OnlyMessage() {
    const auto &history = MessageBoxHistory();
    if (history.size() != 1) return history.empty() ? "" : "several messages";
    return history[0].text + " | " + history[0].caption;
}

// "text | caption" of every message shown, in order.
inline std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto &m : MessageBoxHistory()) texts.push_back(m.text + " | " + m.caption);
    return texts;
}

// The text of every message shown, in order.
inline std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const auto &m : MessageBoxHistory()) texts.push_back(m.text);
    return texts;
}

inline std::vector<int> Voxels(const Volume *v) {
    return std::vector<int>(v->Voxels, v->Voxels + VolumeVoxelCount(v->Nx, v->Ny, v->Nz));
}

}  // namespace fixture

#endif
