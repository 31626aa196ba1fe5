#include "rings/TimeFillForOuterObstacles.h"

// placeholder: built with fill effects
void TimeFillForOuterObstacles::StartFill(float) {}

// placeholder: built with fill effects
void TimeFillForOuterObstacles::startDeFill(float) {}
