#include "rings/Blocks.h"

void Blocks::MyUpdate() {}
