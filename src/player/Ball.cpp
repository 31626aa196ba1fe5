#include "player/Ball.h"

void Ball::MyUpdate() {}
