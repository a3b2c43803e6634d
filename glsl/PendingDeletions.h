// Programs waiting to be deleted in the context they were linked in.
//
// Driver workaround (Mesa 22.3.6, llvmpipe): a program linked in context B
// and deleted while context A of the same share group is current makes B's
// second draw with any program crash. So a program is deleted only while its
// own context is current; until then it waits here, and the list runs at that
// context's next begin or initialize. Past the bound a name is forgotten (a
// leak, never a crash). Only the functions below write the list.
#pragma once

#include <cstdint>

#include "glcaps/GlHeaders.h"
#include "platform/WindowSystem.h"

class PendingDeletions {
  public:
    static constexpr int kCapacity = 8;

    struct Item {
        GLhandleARB program;
        // The build whose ownership marker the program must still show.
        uint32_t build;
        platform::ContextHandle context;
    };

    // False when the list is full: the name is forgotten.
    bool add(GLhandleARB program, uint32_t build, platform::ContextHandle context) {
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
