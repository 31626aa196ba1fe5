#include "engine/web/WebHaptics.h"

#include <emscripten.h>

namespace eng {

void WebHaptics::vibrate(int milliseconds) {
    if (milliseconds <= 0)
        return;
    EM_ASM({ navigator.vibrate($0); }, milliseconds);
}

bool installWebHaptics() {
    const int present = EM_ASM_INT({ return typeof navigator.vibrate == "function" ? 1 : 0; });
    if (!present)
        return false;
    Haptics::setShared(std::make_unique<WebHaptics>());
    return true;
}

}  // namespace eng
