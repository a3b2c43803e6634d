// Which blocks of the process heap are in use, read with HeapWalk, so that a
// test can tell whether a block was freed without touching the block itself.
#pragma once

#include <vector>

class HeapBlocks {
  public:
    // Reserves room for the walk up front: a walk must not allocate on the
    // heap it inspects.
    HeapBlocks();
    // Walks the process heap; false when the walk failed.
    bool take();
    bool isBusy(const void* data) const;

  private:
    std::vector<const void*> busy_;
};
