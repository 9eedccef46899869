#pragma once

#include "frame/FrameSink.h"

class Module1;

// The frames of the store, slot by slot, as a source: each frame line with
// its origin, or numbered by its slot where the store holds no origins, and
// its confidence where the store has one.
void HandStoreFrames(const Module1& store, FrameSink& frames);
