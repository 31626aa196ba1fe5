#pragma once

// GLES 3.0 through libGLESv2; the same calls serve desktop Mesa, phones and the browser.
#include <GLES3/gl3.h>
