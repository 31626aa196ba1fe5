/*
 * Runs the page's sync function, if it has one, after each commit.
 */
#include "engine/web/WebStorage.h"

#include <emscripten.h>

#include "engine/Store.h"

namespace eng {

void WebStorage::install() {
    Store::setAfterCommit([] { EM_ASM(if (Module.ringshotSync) Module.ringshotSync();); });
}

}  // namespace eng
