#pragma once

#include "engine/Scene.h"

// The stage object as authored: a BlockController with its inner, obstacle and bonus rings,
// the ring frame `halka`, the picture plane `p1` and the burst marker `explosionPosition`.
eng::Template makeStageTemplate();
// The gold put on every bonus part.
eng::Template makeGoldTemplate();
