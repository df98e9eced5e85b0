#pragma once
// The named options of a tween. They are DD_ENUMs so authored content can name them ("Yoyo").
#include "engine/scene/Reflect.h"

namespace dd {

// What a tween does at the end of each loop but the last.
//  Restart: jumps back to the start value and plays again.
//  Yoyo: plays backwards to the start value, then forwards again, and so on.
//  Incremental: plays again from where it ended, so each loop adds the same change once more.
DD_ENUM(LoopType, Restart, Yoyo, Incremental)

// How a rotation tween turns.
//  Shortest: the shortest way from the start orientation to the end one (never beyond 180).
//  Beyond360: the full difference of the euler angles, so an end of (-360, 0, 0) from
//    (0, 0, 0) turns once all the way round.
//  LocalAxisAdd: the end is an euler delta added about the object's own axes; always relative.
DD_ENUM(RotateMode, Shortest, Beyond360, LocalAxisAdd)

}  // namespace dd
