#include "rings/TimeFillForOuterObstacles.h"

// placeholder: built with fill effects
void TimeFillForOuterObstacles::Reset() {}
