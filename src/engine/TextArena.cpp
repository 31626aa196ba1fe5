/*
 * Copies texts into the last of a list of chunks and adds a fresh chunk when one does not fit,
 * leaving the rest of the old chunk unused.
 */
#include "engine/TextArena.h"

#include <algorithm>

namespace eng {

TextArena::TextArena(std::size_t chunkBytes) : chunkBytes_(std::max<std::size_t>(chunkBytes, 1)) {
    chunks_.reserve(8);
    addChunk(chunkBytes_);
}

void TextArena::addChunk(std::size_t bytes) {
    chunks_.push_back(std::make_unique<char[]>(bytes));
    size_ = bytes;
    used_ = 0;
}

std::string_view TextArena::keep(std::string_view text) {
    // A text longer than chunkBytes_ gets a chunk of its own size.
    if (used_ + text.size() > size_)
        addChunk(std::max(chunkBytes_, text.size()));
    char* at = chunks_.back().get() + used_;
    text.copy(at, text.size());
    used_ += text.size();
    return {at, text.size()};
}

}  // namespace eng
