#pragma once

#include <cstddef>
#include <string>

namespace eng {

// Reads a file named on the command line (an input script, remote settings, content). Only a
// regular file of at most `maxBytes` is read: a device, a FIFO or a directory is refused
// before anything is read from it, and opening never waits for a FIFO's writer.
class InputFile {
  public:
    // The whole file into `text`; false with the reason in `why` (no path in it).
    static bool read(const std::string& path, std::size_t maxBytes, std::string& text,
                     std::string& why);
};

}  // namespace eng
