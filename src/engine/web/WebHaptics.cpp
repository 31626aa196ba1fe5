/*
 * Passes pulses to the browser and remembers when the latest ends.
 */
#include "engine/web/WebHaptics.h"

#include <emscripten.h>

namespace eng {

void WebHaptics::vibrate(int milliseconds, float strength) {
    if (milliseconds <= 0 || strength <= 0.0f)
        return;
    const double now = emscripten_get_now();
    // With a pulse running until 1050, one of 30 ms at 1000 is dropped and one of 80 ms sent.
    if (now + milliseconds <= until_)
        return;
    until_ = now + milliseconds;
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
