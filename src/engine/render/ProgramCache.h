#pragma once

#include <string>

namespace eng {

// Makes GL programs from shader sources, and keeps each linked program's binary in a folder
// so a later run loads it instead of compiling again (on a software driver the first compile
// of a run costs several ms, a load well under one). A binary is named by a hash of the
// driver's name and version and the sources; one the driver refuses (another driver, a
// damaged file) is compiled again and replaced. Without a folder, or where the driver keeps
// no binaries, programs are always compiled. Needs a current context.
class ProgramCache {
  public:
    ProgramCache() = default;
    explicit ProgramCache(std::string directory) : directory_(std::move(directory)) {}

    const std::string& directory() const { return directory_; }

    // A linked program of the two sources, or 0 with `error` set when they do not compile
    // or link. A binary that cannot be written is not kept, silently: it is only a cache.
    unsigned int program(const char* vertex, const char* fragment, std::string& error) const;

    // The file a program of these sources is kept in (empty without a folder).
    std::string fileFor(const char* vertex, const char* fragment) const;

  private:
    std::string directory_;
};

}  // namespace eng
