// The share-group machinery of a back end's shader object: its program sets
// (one per share group met), the table of contexts met, the programs waiting
// to be deleted in their own context, the build number their ownership
// markers carry, the count of programs left alive on purpose and the build
// in progress. A back end gives it two things:
//
// Traits, a type with
//   Program          the name of a program object; Program{} is none
//   Set              a set: `programs[v].program` (Program) and
//                    `programs[v].boundElsewhere` (bool) for each variant v,
//                    `linkedIn` (platform::ContextHandle), `build`
//                    (uint32_t), `linked`, `built`, `stale` (bool) and
//                    `forgetPrograms()`, which empties the programs and those
//                    fields and keeps the rest (the maps)
//   kSetCount        how many sets at most
//
// Hooks, the object passed to each operation, with
//   bool owns(Program, uint32_t build)  the program shows the marker of that
//                                       build in the current context (may
//                                       raise GL errors; settle() drains them)
//   void destroy(Program)               deletes a program (current context)
//   void settle()                       drains the errors of the checks
//   bool contextUsable()                the current context can be drawn in
//   bool link(Set&)                     compiles, links and marks the set's
//                                       programs with set.build; on failure
//                                       deletes what it made and empties them
//   bool finish(Set&)                   loads the maps and checks the errors
//
// Every operation runs with the context it is given current. The sets and the
// table are reached only through the operations and the queries below.
#pragma once

#include <cstdint>

#include "common/ContextTable.h"
#include "common/PendingDeletions.h"
#include "platform/WindowSystem.h"

namespace common {

// What the context in use is while no context is in use: no context's handle.
inline constexpr char kNoContextMark = 0;

template <typename Traits>
class ShareGroupOwner {
  public:
    using Program = typename Traits::Program;
    using Set = typename Traits::Set;
    static constexpr int kSetCount = Traits::kSetCount;
    static constexpr int kPendingCapacity = PendingDeletions<Program>::kCapacity;

    // The one comparison of a begin in the context of the previous success.
    bool isInUse(platform::ContextHandle current) const { return current == contextInUse_; }
    platform::ContextHandle contextInUse() const { return contextInUse_; }
    int setInUse() const { return setInUse_; }
    Set& inUse() { return sets_[setInUse_]; }
    const Set& inUse() const { return sets_[setInUse_]; }
    // The set a build works on (the set in use outside a build).
    Set& inBuild() { return sets_[building_ >= 0 ? building_ : setInUse_]; }
    // A build is running (the texture service may call back into the object).
    bool building() const { return building_ >= 0; }
    // The index of the set being built, -1 outside a build; set 0 is the one
    // of the context that ran the latest initialize.
    int buildingSet() const { return building_; }

    // Queries for diagnostics and tests.
    const Set& set(int s) const { return sets_[s]; }
    int setCount() const { return setCount_; }
    int contextCount() const { return contexts_.size(); }
    int pendingCount() const { return pending_.size(); }
    // Programs of ours left alive on purpose (the driver workaround of
    // PendingDeletions.h, or a full list): what a host may see leak.
    uint32_t forgotten() const { return forgotten_; }
    // Program names the owner still answers for: in its sets or waiting.
    int programsHeld() const {
        int held = pending_.size();
        for (int s = 0; s < setCount_; ++s) {
            for (const auto& p : sets_[s].programs) {
                held += p.program != Program{} ? 1 : 0;
            }
        }
        return held;
    }

    // initialize's part: the set serving `current` (its maps are this
    // context's) or, for a context not met, the first becomes the set in
    // use with its programs given back; the other sets are stale, and every
    // other context is met again. Building is the caller's next step.
    // May throw std::bad_alloc (inside the caller's allocation guard).
    template <typename Hooks>
    void restart(Hooks& hooks, platform::ContextHandle current) {
        runPending(hooks, current);
        const int known = contexts_.find(current);
        const int s =
            known >= 0 && contexts_[known].set != ContextTable::kNoSet ? contexts_[known].set : 0;
        giveBack(hooks, s);
        // The other sets come from the sources and folders of before: the
        // next context that uses one builds it again.
        for (int t = 0; t < setCount_; ++t) {
            if (t != s) {
                sets_[t].stale = true;
            }
        }
        contexts_.clear();
        setInUse_ = s;
        contextInUse_ = current;
        contexts_.add(current, s, true);
    }

    // Builds the programs of the set in use in the current context, then
    // its maps. The set's programs must have been given back.
    template <typename Hooks>
    bool build(Hooks& hooks) {
        Set& set = sets_[setInUse_];
        building_ = setInUse_;
        set.linked = false;
        set.built = false;
        set.stale = false;
        set.build = ++buildCount_;
        set.linkedIn = platform::currentContext();
        if (!hooks.link(set)) {
            building_ = -1;
            return false;
        }
        set.linked = true;
        const bool finished = finish(hooks, setInUse_);
        building_ = -1;
        return finished;
    }

    // begin's part when the current context is not the one in use: finds
    // (or builds) the set serving it. False leaves no context in use.
    // Nothing is thrown: a failed allocation leaves the set being built
    // empty, and the next begin there builds it from the start.
    template <typename Hooks>
    bool resolve(Hooks& hooks, platform::ContextHandle current) noexcept {
        if (current == nullptr) {
            return false;
        }
        const int entry = contexts_.find(current);
        if (entry >= 0 && contexts_[entry].ready) {
            // A viewer met before: handles compared, no query, unless
            // programs wait to be deleted in this context.
            runPending(hooks, current);
            setInUse_ = contexts_[entry].set;
            contextInUse_ = current;
            return true;
        }
        if (entry >= 0 && contexts_[entry].set == ContextTable::kNoSet) {
            return false;
        }
        bool resolved = false;
        if (hooks.contextUsable()) {
            try {
                resolved = resolveNewOrFailed(hooks, current, entry);
            } catch (...) {
                if (building()) {
                    abandon(hooks);
                }
            }
        }
        if (!resolved) {
            contextInUse_ = &kNoContextMark;
            setInUse_ = 0;
        }
        return resolved;
    }

    // A begin bound program `variant` of the set in use in `current`.
    void noteBound(platform::ContextHandle current, int variant) {
        Set& set = sets_[setInUse_];
        if (current != set.linkedIn) {
            set.programs[variant].boundElsewhere = true;
        }
    }

    // Gives back the programs of set s: one another context drew with is
    // forgotten; the others are deleted now when the current context is the
    // one they were linked in and they show their marker, otherwise left to
    // that context (or forgotten past the bound). The maps stay.
    template <typename Hooks>
    void giveBack(Hooks& hooks, int s) {
        Set& set = sets_[s];
        const platform::ContextHandle current = platform::currentContext();
        bool asked = false;
        for (const auto& p : set.programs) {
            if (p.program == Program{}) {
                continue;
            }
            if (p.boundElsewhere) {
                ++forgotten_;
                continue;
            }
            if (set.linkedIn != current) {
                if (!pending_.add(p.program, set.build, set.linkedIn)) {
                    ++forgotten_;
                }
                continue;
            }
            // A name that does not show our marker (the host destroyed the
            // share group it was made in and the name now means another
            // object) is forgotten: a leak, never a foreign object deleted.
            if (hooks.owns(p.program, set.build)) {
                hooks.destroy(p.program);
            }
            asked = true;
        }
        if (asked) {
            // Asking about a name that means nothing here raises an error;
            // it must not fail the build that follows.
            hooks.settle();
        }
        set.forgetPrograms();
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

    // After a failed allocation: the programs of the build in progress
    // (made in this call, in the current context) are deleted, or, outside
    // a build, those of the set in use given back; the set is left empty.
    template <typename Hooks>
    void abandon(Hooks& hooks) noexcept {
        if (building_ >= 0) {
            Set& set = sets_[building_];
            for (auto& p : set.programs) {
                if (p.program != Program{}) {
                    hooks.destroy(p.program);
                }
            }
            hooks.settle();
            set.forgetPrograms();
        } else {
            giveBack(hooks, setInUse_);
        }
        building_ = -1;
    }

  private:
    // The resolution of a context with no usable entry.
    template <typename Hooks>
    bool resolveNewOrFailed(Hooks& hooks, platform::ContextHandle current, int entry) {
        runPending(hooks, current);
        int s = 0;
        if (entry >= 0) {
            // Its last resolution failed: the same set is tried again.
            s = contexts_[entry].set;
        } else {
            // A context that shares objects with a set's group sees that
            // set's programs; one that shares with none gets a set of its
            // own.
            s = visibleSet(hooks);
            if (s < 0) {
                if (setCount_ == kSetCount) {
                    contexts_.add(current, ContextTable::kNoSet, false);
                    return false;
                }
                s = setCount_;
                entry = contexts_.add(current, s, false);
                ++setCount_;
            } else {
                entry = contexts_.add(current, s, false);
            }
        }
        const bool ready = prepare(hooks, s);
        contexts_.setReady(entry, ready);
        if (ready) {
            contextInUse_ = current;
        }
        return ready;
    }

    // Makes set s serve the current context: built again when stale or not
    // linked, its maps and final check retried when those failed.
    template <typename Hooks>
    bool prepare(Hooks& hooks, int s) {
        setInUse_ = s;
        Set& set = sets_[s];
        if (set.stale || !set.linked) {
            giveBack(hooks, s);
            return build(hooks);
        }
        // Programs that linked are kept: only what failed (a map, the final
        // check) is tried again, so a map that keeps failing costs no
        // program pair per draw.
        return set.built || finish(hooks, s);
    }

    template <typename Hooks>
    bool finish(Hooks& hooks, int s) {
        const int outer = building_;
        building_ = s;
        Set& set = sets_[s];
        set.built = hooks.finish(set);
        building_ = outer;
        return set.built;
    }

    // The set whose programs show their marker in the current context, or
    // -1; drains the errors the check raises.
    template <typename Hooks>
    int visibleSet(Hooks& hooks) {
        int found = -1;
        bool asked = false;
        for (int s = 0; s < setCount_ && found < 0; ++s) {
            const Set& set = sets_[s];
            // Both programs live in one share group: one of them tells.
            Program program{};
            for (const auto& p : set.programs) {
                if (p.program != Program{}) {
                    program = p.program;
                    break;
                }
            }
            if (program == Program{}) {
                continue;
            }
            asked = true;
            if (hooks.owns(program, set.build)) {
                found = s;
            }
        }
        if (asked) {
            // In a context that shares nothing with a set the names are
            // unknown.
            hooks.settle();
        }
        return found;
    }

    Set sets_[kSetCount];
    // Sets handed out so far; set 0 is initialize's.
    int setCount_ = 1;
    ContextTable contexts_;
    PendingDeletions<Program> pending_;
    uint32_t buildCount_ = 0;
    uint32_t forgotten_ = 0;
    int building_ = -1;
    int setInUse_ = 0;
    platform::ContextHandle contextInUse_ = &kNoContextMark;
};

}  // namespace common
