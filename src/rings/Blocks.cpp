#include "rings/Blocks.h"

void Blocks::MyUpdate() {}

// placeholder: built with part hits
void Blocks::aPartIsDestroyed(Ball* /*ball*/, float /*yPos*/, eng::GameObject* /*hit*/,
                              bool /*shouldGiveGold*/) {}
