// A Volume's record, without its voxels, as a child reader hands it back
// to the program (formats/library_child.h).
#ifndef TESMAR_FORMATS_VOLUME_ANSWER_H
#define TESMAR_FORMATS_VOLUME_ANSWER_H

#include <functional>
#include <string>

#include "formats/library_child.h"
#include "volume.h"

// Dimensions, coordinates, zoom, data range, units, comment, path and name.
void VolumeAnswerPut(AnswerWriter &out, const Volume &v);

// A new Volume (not linked into VolumeList) from the record, with a copy of
// the voxels in its own guarded storage; its spacing is computed. None when
// the record is cut short or does not match the voxels, or when the record
// cannot be had (shown as VolumeAlloc shows it); std::bad_alloc when the
// voxels' storage cannot be had, for the reader's out-of-memory message.
Volume *VolumeAnswerTake(AnswerReader &in, const unsigned char *voxels, size_t voxelBytes);

// Runs a reader's library work in a child (formats/library_child.h) and
// makes the Volume it answers: the work answers 1 and the record
// (VolumeAnswerPut) with its voxels, or a lone 0 after its messages. The
// messages are shown; a child that died gives damaged(); a Stop gives none
// without a message. The Volume is linked at the head of VolumeList.
Volume *VolumeReadInChild(const std::function<std::string()> &work, void (*damaged)());

#endif
