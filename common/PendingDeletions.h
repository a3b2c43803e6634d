// Programs waiting to be deleted in the context they were linked in.
//
// Driver workaround (Mesa 22.3.6, llvmpipe; the table of
// bench/mesa/DeleteDefect.cpp): deleting a program can make a later draw of
// the context that linked it crash, whatever program that draw uses. It
// crashed whenever another context of the share group had drawn with the
// program (whichever context was current at the deletion), and when the
// program was deleted with another context current before its own context
// had drawn with it. It never crashed when the program was not deleted, nor
// when only its own context had used it and that context was current at the
// deletion. So a program that a begin bound in another context is never
// deleted (forgotten: a leak of at most one pair per build, never a crash),
// and one that only its own context used is deleted only while that context
// is current; until then it waits here, and the list runs at that context's
// next begin or initialize. Past the bound a name is forgotten. Only the
// functions below write the list.
#pragma once

#include <cstdint>

#include "platform/WindowSystem.h"

namespace common {

// Program: the back end's name of a program object.
template <typename Program>
class PendingDeletions {
  public:
    static constexpr int kCapacity = 8;

    struct Item {
        Program program;
        // The build whose ownership marker the program must still show.
        uint32_t build;
        platform::ContextHandle context;
    };

    // False when the list is full: the name is forgotten.
    bool add(Program program, uint32_t build, platform::ContextHandle context) {
        if (count_ == kCapacity) {
            return false;
        }
        items_[count_++] = Item{program, build, context};
        return true;
    }
    bool anyFor(platform::ContextHandle context) const {
        for (int i = 0; i < count_; ++i) {
            if (items_[i].context == context) {
                return true;
            }
        }
        return false;
    }
    // Hands each item of `context` to `remove` and drops it from the list.
    template <typename Remove>
    void takeFor(platform::ContextHandle context, Remove&& remove) {
        int kept = 0;
        for (int i = 0; i < count_; ++i) {
            if (items_[i].context == context) {
                remove(items_[i]);
            } else {
                items_[kept++] = items_[i];
            }
        }
        count_ = kept;
    }
    int size() const { return count_; }

  private:
    Item items_[kCapacity] = {};
    int count_ = 0;
};

}  // namespace common
