#pragma once

#include <string>

namespace eng {

// A file named on the command line for the game to write (the log, the report, a screenshot).
class OutputFile {
  public:
    // Why opening `path` for writing would wait for ever, empty when it would not: a FIFO
    // that no process reads (opening it blocks until one does).
    static std::string whyOpeningWaits(const std::string& path);
};

}  // namespace eng
