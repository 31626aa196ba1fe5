#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace eng {

// Texts kept for the arena's life in chunks of room made up front: keeping a name needs no
// heap until the room runs out. Kept texts never move; nothing is given back before the end.
class TextArena {
  public:
    explicit TextArena(std::size_t chunkBytes = 8192);

    // A copy of `text` that stays valid as long as the arena.
    std::string_view keep(std::string_view text);

  private:
    void addChunk(std::size_t bytes);

    std::size_t chunkBytes_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::size_t used_ = 0;
    std::size_t size_ = 0;  // of the last chunk
};

}  // namespace eng
