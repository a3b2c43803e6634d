// Where the random host takes its decisions from: a seeded generator for the
// test command, or the bytes of a fuzzer's input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace reliability {

class Entropy {
  public:
    virtual ~Entropy() = default;
    // Thirty-two bits of decision.
    virtual uint32_t next() = 0;
    // True once a finite source has nothing left to give.
    virtual bool exhausted() const { return false; }

    uint32_t below(uint32_t n) { return n == 0 ? 0 : next() % n; }
    bool percent(uint32_t chance) { return below(100) < chance; }
    template <typename T, size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(static_cast<uint32_t>(N))];
    }
};

class SeededEntropy final : public Entropy {
  public:
    explicit SeededEntropy(uint64_t seed) : engine_(seed) {}
    uint32_t next() override { return static_cast<uint32_t>(engine_()); }

  private:
    std::mt19937_64 engine_;
};

// Four bytes per decision; zeros once the input is used up.
class ByteEntropy final : public Entropy {
  public:
    ByteEntropy(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint32_t next() override {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = (value << 8) | (pos_ < size_ ? data_[pos_] : 0u);
            ++pos_;
        }
        return value;
    }
    bool exhausted() const override { return pos_ >= size_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace reliability
