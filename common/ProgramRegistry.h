// The linked programs of every object of one back end, process-wide: an
// object whose build would link the same program as another's (in the same
// share group) uses that one, with its locations and its record of sent
// values. Each entry counts its users; the ownership marker of its program
// names it by a serial no other entry has, so a context that sees the name
// but not the marker is not the entry's share group.
//
// A program no object uses any more is released under the driver table's
// rule (PendingDeletions.h): deleted at once when only its own context used
// it and that context is current, otherwise left to that context; one that
// another context drew with is never deleted and never relinked (relinking
// it in place crashed like deleting it): it stays here, idle, for a later
// build with the same sources to take again. Past a bound of idle entries
// the one idle longest is forgotten.
#pragma once

#include <cstdint>
#include <list>
#include <type_traits>

#include "common/PendingDeletions.h"
#include "platform/WindowSystem.h"

namespace common {

// Traits::kDeleteInItsGroup, when a back end declares it true: a program
// may be deleted with any context of its share group current, not only the
// one it was linked in (no driver table forbids it there).
template <typename T, typename = void>
struct DeletesInItsGroup : std::false_type {};
template <typename T>
struct DeletesInItsGroup<T, std::void_t<decltype(T::kDeleteInItsGroup)>>
    : std::bool_constant<T::kDeleteInItsGroup> {};

template <typename Traits>
class ProgramRegistry {
  public:
    using Program = typename Traits::Program;
    using Key = typename Traits::Key;
    static constexpr int kPendingCapacity = PendingDeletions<Program>::kCapacity;
    // Idle programs kept for taking again at most.
    static constexpr int kIdleCapacity = 8;

    struct Entry : Traits::Record {
        Key key;
        // Carried by the ownership marker.
        uint32_t serial = 0;
        // The context current when the program was linked.
        platform::ContextHandle linkedIn = nullptr;
        int users = 0;
        // When it became idle (no user): the oldest is forgotten first.
        uint64_t idleSince = 0;
        // The change of the current context at which the marker was last
        // seen (ShareGroupOwner::switches).
        uint64_t confirmedAt = 0;
    };

    ProgramRegistry() = default;
    ProgramRegistry(const ProgramRegistry&) = delete;
    ProgramRegistry& operator=(const ProgramRegistry&) = delete;

    // An entry whose key `matches` and whose program shows its marker in the
    // current context, its users counted up; nullptr when there is none.
    // Drains the errors the checks raise.
    template <typename Hooks, typename Matches>
    Entry* take(Hooks& hooks, Matches&& matches) {
        Entry* found = nullptr;
        bool asked = false;
        for (Entry& e : entries_) {
            if (!matches(static_cast<const Key&>(e.key))) {
                continue;
            }
            asked = true;
            if (hooks.owns(e.program, e.serial)) {
                found = &e;
                break;
            }
        }
        if (asked) {
            hooks.settle();
        }
        if (found != nullptr) {
            if (found->users == 0) {
                --idle_;
            }
            ++found->users;
        }
        return found;
    }

    // The serial of the next entry: the caller marks its program with it
    // before make, so that no entry ever holds a program without a marker.
    uint32_t nextSerial() const { return serials_ + 1; }

    // A new entry with one user, linked in `current`, named by nextSerial();
    // the caller gives it its program. May throw std::bad_alloc.
    Entry* make(Key key, platform::ContextHandle current) {
        entries_.emplace_back();
        Entry& e = entries_.back();
        e.key = static_cast<Key&&>(key);
        e.serial = ++serials_;
        e.linkedIn = current;
        e.users = 1;
        return &e;
    }

    // One user gives its use back, with `current` current.
    template <typename Hooks>
    void release(Hooks& hooks, Entry* e, platform::ContextHandle current) {
        if (--e->users > 0) {
            return;
        }
        if (e->boundElsewhere) {
            keepIdle(e);
            return;
        }
        if (e->linkedIn != current) {
            // A back end whose programs may go in any context of their
            // group deletes one the current context shows to be its own.
            if constexpr (DeletesInItsGroup<Traits>::value) {
                const bool ours = hooks.owns(e->program, e->serial);
                if (ours) {
                    hooks.destroy(e->program);
                }
                hooks.settle();
                if (ours) {
                    erase(e);
                    return;
                }
            }
            leaveFor(e);
            return;
        }
        // A name that does not show the marker (the host destroyed the
        // share group it was made in and the name now means another object)
        // is forgotten: a leak, never a foreign object deleted.
        if (hooks.owns(e->program, e->serial)) {
            hooks.destroy(e->program);
        }
        hooks.settle();
        erase(e);
    }

    // The same from a destructor, which may run with any context current
    // (or none): no GL call, so a program only its own context used waits
    // for that context.
    void releaseWithoutGl(Entry* e) {
        if (--e->users > 0) {
            return;
        }
        if (e->boundElsewhere) {
            keepIdle(e);
        } else {
            leaveFor(e);
        }
    }

    // Runs the deletions waiting for `current`.
    template <typename Hooks>
    void runPending(Hooks& hooks, platform::ContextHandle current) {
        if (!pending_.anyFor(current)) {
            return;
        }
        pending_.takeFor(current, [&hooks](const typename PendingDeletions<Program>::Item& item) {
            if (hooks.owns(item.program, item.build)) {
                hooks.destroy(item.program);
            }
        });
        hooks.settle();
    }

    int pendingCount() const { return pending_.size(); }
    uint32_t forgotten() const { return forgotten_; }
    // Entries with at least one user, and idle ones.
    int usedCount() const { return static_cast<int>(entries_.size()) - idle_; }
    int idleCount() const { return idle_; }

    // Forgets every entry, waiting deletion and count without a GL call:
    // for a process whose GL objects went with their contexts (the test
    // suites between cases). No object may hold a use then.
    void forgetAll() {
        entries_.clear();
        pending_ = PendingDeletions<Program>{};
        idle_ = 0;
        forgotten_ = 0;
    }

  private:
    void keepIdle(Entry* e) {
        e->idleSince = ++idleTick_;
        ++idle_;
        if (idle_ <= kIdleCapacity) {
            return;
        }
        Entry* oldest = nullptr;
        for (Entry& x : entries_) {
            if (x.users == 0 && (oldest == nullptr || x.idleSince < oldest->idleSince)) {
                oldest = &x;
            }
        }
        --idle_;
        ++forgotten_;
        erase(oldest);
    }
    // Left to its own context's next begin or initialize, or forgotten past
    // the bound.
    void leaveFor(Entry* e) {
        if (!pending_.add(e->program, e->serial, e->linkedIn)) {
            ++forgotten_;
        }
        erase(e);
    }
    void erase(Entry* e) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (&*it == e) {
                entries_.erase(it);
                return;
            }
        }
    }

    std::list<Entry> entries_;
    PendingDeletions<Program> pending_;
    uint32_t serials_ = 0;
    uint32_t forgotten_ = 0;
    int idle_ = 0;
    uint64_t idleTick_ = 0;
};

}  // namespace common
