// A fresh view directory, volume and message history for the view tests.
#ifndef TESMAR_TESTS_SCENE_VIEW_FIXTURE_H
#define TESMAR_TESTS_SCENE_VIEW_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "globals.h"
#include "platform/message_box.h"
#include "scene/remembered_dirs.h"
#include "scene/view_alloc.h"
#include "scene/volume_list.h"
#include "volume.h"

// The fixture holds what the view code keeps in globals: the view directory, the failure
// countdown, the message history and the current view and volume. SetUp and TearDown bring these
// to a known state, so one test can't affect the next.
class ViewFixture : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        char pattern[] = "/tmp/tesmar-view-XXXXXX";
        // mkdtemp overwrites the X characters with the name it chose, so pattern has to be a
        // writable array, and dir is taken from it afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The view directory is where new views look for their default view.
        ViewDirSet(dir.c_str(), 0);
        ViewAllocFailCountdown = 0;
        MessageBoxHistoryClear();
    }
    void TearDown() override {
        // A test stopped early by an ASSERT may leave the countdown armed, so it is cleared before
        // any other clean-up runs.
        ViewAllocFailCountdown = 0;
        ViewDirSet("", 0);
        VolumeCloseAll();
        CurrentView = nullptr;
        CurrentVolume = nullptr;
        std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // A volume of zero voxels linked into VolumeList.
    Volume *MakeVolume(int nx, int ny, int nz) {
        Volume *v = VolumeCreate(nx, ny, nz, (dir + "/Head.VOL").c_str());
        // The cast comes first so that the whole product is computed in size_t instead of int.
        if (v) std::memset(v->Voxels, 0, static_cast<size_t>(nx) * ny * nz);
        return v;
    }

    std::string PathOf(const std::string &name) const { return dir + "/" + name; }

    void WriteFile(const std::string &name, const std::string &text) const {
        std::ofstream out(PathOf(name), std::ios::binary);
        out << text;
    }

    std::string ReadFile(const std::string &name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static std::vector<std::string> Messages() {
        // The texts are copied out, so a result stays usable after the history is cleared.
        std::vector<std::string> texts;
        for (const MessageBoxRecord &r : MessageBoxHistory()) texts.push_back(r.text);
        return texts;
    }
};

#endif
