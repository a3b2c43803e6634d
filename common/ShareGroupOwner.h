// The share-group machinery of a back end's shader object: its program sets
// (one per share group met), the table of contexts met, the build in
// progress, and the process-wide registry of linked programs that every
// object of the back end shares (ProgramRegistry.h: the programs themselves,
// their users, the deletions waiting for their context and the count of
// programs left alive on purpose). A back end gives it two things:
//
// Traits, a type with
//   Program          the name of a program object; Program{} is none
//   Record           what belongs to one linked program: at least `program`
//                    (Program) and `boundElsewhere` (bool); shared by every
//                    object that uses the program
//   Key              what tells two programs apart (the back end compares)
//   SetData          what each object keeps per set besides its programs
//                    (its maps)
//   kSetCount        how many sets an object keeps at most
//   kVariantCount    programs per set
//
// Hooks, the object passed to each operation, with
//   bool owns(Program, uint32_t serial) the program shows the marker of that
//                                       registry entry in the current context
//                                       (may raise GL errors; settle() drains)
//   void destroy(Program)               deletes a program (current context)
//   void settle()                       drains the errors of the checks
//   bool contextUsable()                the current context can be drawn in
//   bool link(Set&)                     takes (ProgramRegistry::take) or makes
//                                       (ProgramRegistry::make) the set's
//                                       programs; on failure gives back what it
//                                       took and leaves them empty
//   bool finish(Set&)                   loads the maps and checks the errors
//   bool drawable(const Set&)           a linked set whose finish failed may
//                                       still be drawn with (only a map is
//                                       missing, no error was raised)
//
// Every operation runs with the context it is given current. The sets and the
// table are reached only through the operations and the queries below.
#pragma once

#include <cstdint>

#include "common/ContextTable.h"
#include "common/ProgramRegistry.h"
#include "platform/WindowSystem.h"

namespace common {

// What the context in use is while no context is in use: no context's handle.
inline constexpr char kNoContextMark = 0;

template <typename Traits>
class ShareGroupOwner {
  public:
    using Program = typename Traits::Program;
    using Registry = ProgramRegistry<Traits>;
    using Entry = typename Registry::Entry;
    static constexpr int kSetCount = Traits::kSetCount;
    static constexpr int kVariantCount = Traits::kVariantCount;
    static constexpr int kPendingCapacity = Registry::kPendingCapacity;
    // Contexts remembered at most; the one used longest ago is met as new.
    static constexpr int kContextCapacity = 64;

    // One set: the object's uses of registry entries, one per variant, and
    // its own data (maps).
    struct Set : Traits::SetData {
        Entry* programs[kVariantCount] = {};
        // Both programs taken or linked, their locations known: only the
        // maps and the final error check may still be missing.
        bool linked = false;
        // The last build (or retry of its maps) of this set returned true.
        bool built = false;
        // Built before the latest initialize: its sources and folders may
        // be out of date, so the next context that uses it builds it again.
        bool stale = false;
        // The tick of its latest successful begin: the set given back first
        // when all are taken.
        uint64_t lastBegin = 0;
        // The program of variant v, or none.
        Program program(int v) const {
            return programs[v] != nullptr ? programs[v]->program : Program{};
        }
        // What belongs to the program of variant v (an empty record without
        // one).
        const typename Traits::Record& record(int v) const {
            static const typename Traits::Record kNone{};
            return programs[v] != nullptr ? *programs[v] : kNone;
        }
        // The context the program of variant v was linked in, or none.
        platform::ContextHandle linkedIn(int v) const {
            return programs[v] != nullptr ? programs[v]->linkedIn : nullptr;
        }
    };

    ShareGroupOwner() = default;
    ShareGroupOwner(const ShareGroupOwner&) = delete;
    ShareGroupOwner& operator=(const ShareGroupOwner&) = delete;
    // The destructor may run with any context current, or none: the uses go
    // back without a GL call (see ProgramRegistry::releaseWithoutGl).
    ~ShareGroupOwner() {
        for (int s = 0; s < setCount_; ++s) {
            for (Entry*& e : sets_[s].programs) {
                if (e != nullptr) {
                    registry().releaseWithoutGl(e);
                    e = nullptr;
                }
            }
        }
    }

    // The programs of every object of this back end.
    static Registry& registry() {
        // Never destroyed: an object the host destroys late (or never) may
        // still give its uses back.
        static Registry* const shared = new Registry;
        return *shared;
    }

    // The one comparison of a begin in the context of the previous success,
    // with no other object's begin in another context since.
    bool isInUse(platform::ContextHandle current) const {
        return current == contextInUse_ && seenSwitch_ == switches();
    }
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
    int pendingCount() const { return registry().pendingCount(); }
    // Programs left alive on purpose by every object of the back end (the
    // driver workaround of PendingDeletions.h, or a full list).
    uint32_t forgotten() const { return registry().forgotten(); }
    // Program uses this object holds.
    int programsHeld() const {
        int held = 0;
        for (int s = 0; s < setCount_; ++s) {
            for (const Entry* e : sets_[s].programs) {
                held += e != nullptr ? 1 : 0;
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
        noteContext(current);
        registry().runPending(hooks, current);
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
        seenSwitch_ = switches();
        contexts_.add(current, s, true, ++tick_);
        sets_[s].lastBegin = tick_;
    }

    // Builds (or takes) the programs of the set in use in the current
    // context, then its maps. The set's programs must have been given back.
    template <typename Hooks>
    bool build(Hooks& hooks) {
        Set& set = sets_[setInUse_];
        building_ = setInUse_;
        set.linked = false;
        set.built = false;
        set.stale = false;
        if (!hooks.link(set)) {
            building_ = -1;
            return false;
        }
        set.linked = true;
        const bool finished = finish(hooks, setInUse_);
        building_ = -1;
        return finished;
    }

    // begin's part when isInUse is false: finds (or builds) the set serving
    // `current` and, for a context met before, confirms by the marker that
    // the set is visible and ours there. False leaves no context in use.
    // Nothing is thrown: a failed allocation leaves the set being built
    // empty, and the next begin there builds it from the start.
    template <typename Hooks>
    bool resolve(Hooks& hooks, platform::ContextHandle current) noexcept {
        if (current == nullptr) {
            return false;
        }
        noteContext(current);
        int entry = contexts_.find(current);
        if (entry >= 0 && contexts_[entry].ready) {
            // A viewer met before: handles compared, and the program checked
            // once per change of the current context (a handle the driver
            // gave out again after a context died is met as new).
            registry().runPending(hooks, current);
            const int s = contexts_[entry].set;
            if (confirm(hooks, sets_[s])) {
                setInUse_ = s;
                contextInUse_ = current;
                seenSwitch_ = switches();
                contexts_.touch(entry, ++tick_);
                // The tick moves only here and in a build, so every begin
                // until the next change of context is as late as this one.
                sets_[s].lastBegin = tick_;
                return true;
            }
            contexts_.remove(entry);
            entry = -1;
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
        if (resolved) {
            contextInUse_ = current;
            seenSwitch_ = switches();
        } else {
            contextInUse_ = &kNoContextMark;
            setInUse_ = 0;
        }
        return resolved;
    }

    // A begin bound program `variant` of the set in use in `current`.
    void noteBound(platform::ContextHandle current, int variant) {
        Entry* e = sets_[setInUse_].programs[variant];
        if (e != nullptr && current != e->linkedIn) {
            e->boundElsewhere = true;
        }
    }

    // Gives back this object's uses of the programs of set s (the registry
    // decides what becomes of a program no object uses). The maps stay.
    template <typename Hooks>
    void giveBack(Hooks& hooks, int s) {
        Set& set = sets_[s];
        const platform::ContextHandle current = platform::currentContext();
        for (Entry*& e : set.programs) {
            if (e != nullptr) {
                registry().release(hooks, e, current);
                e = nullptr;
            }
        }
        set.linked = false;
        set.built = false;
        set.stale = false;
    }

    // Runs the deletions waiting for `current`.
    template <typename Hooks>
    void runPending(Hooks& hooks, platform::ContextHandle current) {
        registry().runPending(hooks, current);
    }

    // After a failed allocation: the uses of the set being built (or, outside
    // a build, of the set in use) are given back; the set is left empty.
    template <typename Hooks>
    void abandon(Hooks& hooks) noexcept {
        giveBack(hooks, building_ >= 0 ? building_ : setInUse_);
        building_ = -1;
    }

    // Changes of the current context seen by any object's begin or
    // initialize, process-wide.
    static uint64_t switches() { return switches_.count; }

  private:
    struct Switches {
        platform::ContextHandle last = nullptr;
        uint64_t count = 1;
    };
    inline static Switches switches_;
    static void noteContext(platform::ContextHandle current) {
        if (switches_.last != current) {
            switches_.last = current;
            ++switches_.count;
        }
    }

    // A program of the set (both live in one share group) shows its marker
    // in the current context; an entry is asked once per change of the
    // current context, whichever object asks.
    template <typename Hooks>
    static bool confirm(Hooks& hooks, Set& set) {
        Entry* e = nullptr;
        for (Entry* p : set.programs) {
            if (p != nullptr) {
                e = p;
                break;
            }
        }
        if (e == nullptr) {
            return true;
        }
        const uint64_t now = switches();
        if (e->confirmedAt == now) {
            return true;
        }
        const bool ours = hooks.owns(e->program, e->serial);
        hooks.settle();
        if (ours) {
            e->confirmedAt = now;
        }
        return ours;
    }

    // The resolution of a context with no usable entry.
    template <typename Hooks>
    bool resolveNewOrFailed(Hooks& hooks, platform::ContextHandle current, int entry) {
        registry().runPending(hooks, current);
        int s = 0;
        if (entry >= 0) {
            // Its last resolution failed: the same set is tried again.
            s = contexts_[entry].set;
        } else {
            // A context that shares objects with a set's group sees that
            // set's programs; one that shares with none gets a set of its
            // own, or, with every set taken, the one whose latest begin is
            // oldest, given back first.
            s = visibleSet(hooks);
            if (s < 0) {
                s = setCount_ < kSetCount ? setCount_++ : takeOldestSet(hooks);
            }
            entry = addContext(current, s);
        }
        const bool ready = prepare(hooks, s);
        contexts_.setReady(entry, ready);
        return ready;
    }

    // Room in the table: the context used longest ago is forgotten (met as
    // new when it returns).
    int addContext(platform::ContextHandle current, int s) {
        if (contexts_.size() >= kContextCapacity) {
            contexts_.remove(contexts_.oldest());
        }
        return contexts_.add(current, s, false, ++tick_);
    }

    // Every set taken: the one whose latest begin is oldest is given back
    // with its maps (never deleted; asked again), and the contexts it served
    // are met as new.
    template <typename Hooks>
    int takeOldestSet(Hooks& hooks) {
        int oldest = 0;
        for (int s = 1; s < setCount_; ++s) {
            if (sets_[s].lastBegin < sets_[oldest].lastBegin) {
                oldest = s;
            }
        }
        giveBack(hooks, oldest);
        static_cast<typename Traits::SetData&>(sets_[oldest]) = typename Traits::SetData{};
        contexts_.removeSet(oldest);
        return oldest;
    }

    // Makes set s serve the current context: built again when stale or not
    // linked, its maps and final check retried when those failed. A set
    // that lacks only a map serves all the same (every viewer answers alike),
    // and its maps are retried once per context met, not at every begin.
    template <typename Hooks>
    bool prepare(Hooks& hooks, int s) {
        setInUse_ = s;
        Set& set = sets_[s];
        set.lastBegin = ++tick_;
        if (set.stale || !set.linked) {
            giveBack(hooks, s);
            build(hooks);
        } else if (!set.built) {
            finish(hooks, s);
        }
        return set.linked && (set.built || hooks.drawable(set));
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
            const Entry* e = nullptr;
            for (const Entry* p : set.programs) {
                if (p != nullptr) {
                    e = p;
                    break;
                }
            }
            if (e == nullptr) {
                continue;
            }
            asked = true;
            if (hooks.owns(e->program, e->serial)) {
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
    int building_ = -1;
    int setInUse_ = 0;
    platform::ContextHandle contextInUse_ = &kNoContextMark;
    // The switch count at this object's latest success.
    uint64_t seenSwitch_ = 0;
    // Orders the begins of this object's sets and contexts.
    uint64_t tick_ = 0;
};

}  // namespace common
