/*
 * Flattens a Volume's fields into an answer and rebuilds a Volume from one, so that a reader's
 * work can run in a child and its result be used here. The fields carry no tags, so the putting
 * and the taking function must go through them in the same order. VolumeReadInChild runs the work,
 * shows its messages, reads the leading 1, takes the record and links the Volume.
 */
#include "formats/volume_answer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/str_dup.h"
#include "scene/volume_list.h"

namespace {

void PutUnit(AnswerWriter &out, const char (&unit)[32]) {
    // A unit may fill all 32 bytes without a terminator, so the length is bounded by the array.
    out.Text(std::string(unit, strnlen(unit, sizeof unit)));
}

void TakeUnit(AnswerReader &in, char (&unit)[32]) {
    // Cuts a longer text to 31 characters and always terminates it.
    std::snprintf(unit, sizeof unit, "%s", in.Text().c_str());
}

// An empty text is stored as none.
char *TakeText(AnswerReader &in) {
    const std::string s = in.Text();
    return s.empty() ? nullptr : StrDup(s.c_str());
}

}  // namespace

void VolumeAnswerPut(AnswerWriter &out, const Volume &v) {
    out.Int(v.Nx);
    out.Int(v.Ny);
    out.Int(v.Nz);
    for (int i = 0; i < 3; ++i) {
        out.Float(v.AxisMin[i]);
        out.Float(v.AxisMax[i]);
        out.Float(v.Zoom[i]);
        PutUnit(out, v.AxisUnit[i]);
    }
    out.Float(v.DataMin);
    out.Float(v.DataMax);
    PutUnit(out, v.DataUnit);
    out.Text(v.Comment ? v.Comment : "");
    out.Text(v.Path ? v.Path : "");
    out.Text(v.Name ? v.Name : "");
}

Volume *VolumeAnswerTake(AnswerReader &in, const unsigned char *voxels, size_t voxelBytes) {
    Volume *v = VolumeAlloc();
    if (!v) return nullptr;
    v->Nx = static_cast<int32_t>(in.Int());
    v->Ny = static_cast<int32_t>(in.Int());
    v->Nz = static_cast<int32_t>(in.Int());
    for (int i = 0; i < 3; ++i) {
        v->AxisMin[i] = in.Float();
        v->AxisMax[i] = in.Float();
        v->Zoom[i] = in.Float();
        TakeUnit(in, v->AxisUnit[i]);
    }
    v->DataMin = in.Float();
    v->DataMax = in.Float();
    TakeUnit(in, v->DataUnit);
    v->Comment = TakeText(in);
    v->Path = TakeText(in);
    v->Name = TakeText(in);
    const int64_t count = VolumeVoxelCount(v->Nx, v->Ny, v->Nz);
    // The reads above are checked only here, before anything is allocated. The copy below relies
    // on the voxel count matching voxelBytes exactly.
    if (!in.Ok || count == 0 || static_cast<uint64_t>(count) != voxelBytes || !voxels) {
        VolumeFree(v);
        return nullptr;
    }
    if (!VolumeVoxelsAllocate(v)) {
        // Freed first, since the throw hands no pointer to the caller.
        VolumeFree(v);
        throw std::bad_alloc();  // the reader's own out-of-memory message follows
    }
    std::memcpy(v->Voxels, voxels, voxelBytes);
    VolumeComputeAspect(v);
    return v;
}

Volume *VolumeReadInChild(const std::function<std::string()> &work, void (*damaged)()) {
    LibraryChildAnswer answer;
    const LibraryChildResult rc = LibraryChildRun(work, &answer);
    if (rc == LibraryChildStopped) return nullptr;
    if (rc == LibraryChildDied) {
        damaged();
        return nullptr;
    }
    LibraryMessagesShow(answer.Messages);
    AnswerReader in{answer.Bytes};
    // A lone 0 ends here, after its messages have been shown.
    if (in.Int() != 1) return nullptr;
    Volume *v = VolumeAnswerTake(in, answer.Voxels, answer.VoxelBytes);
    if (v) VolumeListAdd(v);
    return v;
}
