// The values a program was last sent (the uniform shadow). Uniform values
// belong to the program object, and ARB_shader_objects changes them only in
// the program that is current, so while this object's program holds them and
// the host keeps to its rules nobody else changes them: a value equal to the
// one recorded need not be sent again. The program object is shared by every
// context of its share group, and so is this record. A record is trusted only
// while its flags are up; anything that may have lost an upload (a new build,
// an error reported by a check, a send outside begin) lowers them. Only the
// functions below write the flags.
#pragma once

#include <cstdint>
#include <cstring>

#include "glcaps/GlHeaders.h"
#include "glsl/GlslUniforms.h"

inline namespace TQS_GLSL_VARIANT {

class UniformShadow {
  public:
    // Whether the standard uniform u must be sent `value` (N floats);
    // records it.
    template <int N>
    bool standardChanges(StdUniform u, const GLfloat* value) {
        return changes<N>(standard_[static_cast<int>(u)], standardKnown_, value);
    }
    // Whether the record is trusted and holds the values of the standard
    // uniforms us, of N floats each: then none of them needs sending. Only
    // answers; nothing is recorded.
    template <int... N>
    bool standardHold(const StdUniform (&us)[sizeof...(N)],
                      const GLfloat* const (&values)[sizeof...(N)]) const {
        if (!kUniformShadow || !standardKnown_) {
            return false;
        }
        // One test for all: the differing bits of every word or-ed.
        Difference bits;
        int k = 0;
        ((bits.add<N>(standard_[static_cast<int>(us[k])], values[k]), ++k), ...);
        return bits.none();
    }
    // The same for the leaf's uniforms 0, 1, ... in order, of N floats each.
    template <int... N>
    bool extraHold(const GLfloat* const (&values)[sizeof...(N)]) const {
        if (!kUniformShadow || !extraKnown_) {
            return false;
        }
        static_assert(sizeof...(N) <= kExtraUniformCapacity, "rows of the record");
        Difference bits;
        int u = 0;
        ((bits.add<N>(extra_[u], values[u]), ++u), ...);
        return bits.none();
    }
    // The same for the leaf's uniform number u.
    template <int N>
    bool extraChanges(int u, const GLfloat* value) {
        return changes<N>(extra_[u], extraKnown_, value);
    }

    // A begin's final check passed: what was recorded is what the program
    // holds.
    void trustStandard() { standardKnown_ = true; }
    void trustExtra() { extraKnown_ = true; }
    // A standard uniform was sent outside begin, where no check of ours
    // covers it: the next begin sends every one again.
    void distrustStandard() { standardKnown_ = false; }
    // A new or failed program, or an error that may have lost an upload.
    void forget() {
        standardKnown_ = false;
        extraKnown_ = false;
        samplersSet_ = false;
    }

    // The samplers' units never change: set once per build of the program
    // (at every call without the shadow).
    bool samplersNeeded() const { return !kUniformShadow || !samplersSet_; }
    void samplersWereSet() { samplersSet_ = true; }

  private:
    // The bits in which values differ from rows of the record, or-ed: a
    // whole row of four floats at a time where the target has vector
    // registers (word by word where it has none), shorter rows two floats a
    // word.
    struct Difference {
        using Row = uint64_t __attribute__((vector_size(16)));
        Row wide = {};
        uint64_t narrow = 0;

        template <int N>
        void add(const uint32_t (&last)[4], const GLfloat* value) {
            if constexpr (N == 4) {
                Row now;
                Row was;
                std::memcpy(&now, value, sizeof now);
                std::memcpy(&was, last, sizeof was);
                wide |= now ^ was;
            } else {
                constexpr int kWords = N / 2;
                if constexpr (kWords > 0) {
                    uint64_t now[kWords];
                    uint64_t was[kWords];
                    std::memcpy(now, value, sizeof now);
                    std::memcpy(was, last, sizeof was);
                    for (int k = 0; k < kWords; ++k) {
                        narrow |= now[k] ^ was[k];
                    }
                }
                if constexpr (N % 2 != 0) {
                    uint32_t now = 0;
                    std::memcpy(&now, value + N - 1, sizeof now);
                    narrow |= now ^ last[N - 1];
                }
            }
        }
        // The same bit for bit.
        bool none() const { return (wide[0] | wide[1] | narrow) == 0; }
    };

    // Compared bit for bit, so that -0.0 after 0.0 (or a NaN) is sent as it
    // would be without the record.
    template <int N>
    static bool changes(uint32_t (&last)[4], bool known, const GLfloat* value) {
        if constexpr (!kUniformShadow) {
            return true;
        }
        // Bytes against bytes: the record holds the bits of the last value.
        const void* bytes = value;
        if (known && std::memcmp(last, bytes, N * sizeof(GLfloat)) == 0) {
            return false;
        }
        std::memcpy(last, bytes, N * sizeof(GLfloat));
        return true;
    }

    uint32_t standard_[kStdUniformCount][4] = {};
    uint32_t extra_[kExtraUniformCapacity][4] = {};
    bool standardKnown_ = false;
    bool extraKnown_ = false;
    bool samplersSet_ = false;
};

}  // namespace TQS_GLSL_VARIANT
