// Values for the writers' round-trip targets, taken from the fuzzer's bytes in order: every
// input is a valid set of values, so the writers are driven at every limit rather than only
// through what the readers accept. Once the bytes run out every value is 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class FuzzValues {
  public:
    FuzzValues(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }

    template <class T>
    T next() {
        T value{};
        const std::size_t n = sizeof value < size_ - pos_ ? sizeof value : size_ - pos_;
        if (!empty()) std::memcpy(&value, data_ + pos_, n);
        pos_ += n;
        return value;
    }
    // Up to `longest` characters, none of them 0 (a name ends at its terminator).
    std::string text(std::size_t longest) {
        const std::size_t n = next<std::uint8_t>() % (longest + 1);
        std::string out;
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = next<std::uint8_t>();
            out += static_cast<char>(c == 0 ? 1 : c);
        }
        return out;
    }
    void bytes(void* into, std::size_t n) {
        auto* p = static_cast<std::uint8_t*>(into);
        for (std::size_t i = 0; i < n; ++i)
            p[i] = next<std::uint8_t>();
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};
