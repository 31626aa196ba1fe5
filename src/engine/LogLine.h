#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <string_view>

namespace eng {

// A log line put together in place, without the heap, for lines written in play:
//   Log::info(LogLine() << "level set: " << level);
// Texts and whole numbers are appended to a fixed buffer; a longer line is cut.
class LogLine {
  public:
    LogLine& operator<<(std::string_view text) {
        const std::size_t n = std::min(text.size(), text_.size() - size_);
        text.copy(text_.data() + size_, n);
        size_ += n;
        return *this;
    }
    template <std::integral T>
    requires(!std::same_as<T, char> && !std::same_as<T, bool>) LogLine& operator<<(T value) {
        const auto [end, error] =
            std::to_chars(text_.data() + size_, text_.data() + text_.size(), value);
        if (error == std::errc())
            size_ = static_cast<std::size_t>(end - text_.data());
        return *this;
    }
    operator std::string_view() const { return {text_.data(), size_}; }  // NOLINT: reads as text

  private:
    std::array<char, 240> text_{};
    std::size_t size_ = 0;
};

}  // namespace eng
