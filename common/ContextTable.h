// The rendering contexts a share-group owner has met and the set serving
// each. Only its own functions write an entry.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/WindowSystem.h"

namespace common {

class ContextTable {
  public:
    // No set: the context shares with no set's group and every set is taken.
    static constexpr int kNoSet = -1;

    struct Entry {
        platform::ContextHandle context;
        int set;
        // The last resolution of this context succeeded: begin may use the
        // set at once. Otherwise the next begin there retries its build.
        bool ready;
        // When the context was last resolved: the oldest is forgotten first.
        uint64_t lastUse;
    };

    // The entry of `context`, or -1. Compares handles only.
    int find(platform::ContextHandle context) const {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].context == context) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // May throw std::bad_alloc: called inside the callers' allocation guards.
    int add(platform::ContextHandle context, int set, bool ready, uint64_t lastUse) {
        entries_.push_back(Entry{context, set, ready, lastUse});
        return static_cast<int>(entries_.size()) - 1;
    }
    void setReady(int entry, bool ready) { entries_[static_cast<size_t>(entry)].ready = ready; }
    void touch(int entry, uint64_t lastUse) {
        entries_[static_cast<size_t>(entry)].lastUse = lastUse;
    }
    // The entry used longest ago, or -1 when there is none.
    int oldest() const {
        int found = -1;
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (found < 0 || entries_[i].lastUse < entries_[static_cast<size_t>(found)].lastUse) {
                found = static_cast<int>(i);
            }
        }
        return found;
    }
    // Forgets one entry (the others may move).
    void remove(int entry) {
        entries_[static_cast<size_t>(entry)] = entries_.back();
        entries_.pop_back();
    }
    // Forgets the entries of set s.
    void removeSet(int s) {
        for (size_t i = entries_.size(); i-- > 0;) {
            if (entries_[i].set == s) {
                remove(static_cast<int>(i));
            }
        }
    }
    const Entry& operator[](int entry) const { return entries_[static_cast<size_t>(entry)]; }
    int size() const { return static_cast<int>(entries_.size()); }
    // Forgets every entry; the sets stay as they are.
    void clear() { entries_.clear(); }

  private:
    std::vector<Entry> entries_;
};

}  // namespace common
