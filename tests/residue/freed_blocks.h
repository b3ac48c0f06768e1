#pragma once

#include <cstddef>
#include <functional>

// The test program's allocator: glibc's, except that while a hold is on,
// freed blocks are kept aside whole instead of going back (so nothing
// overwrites what was left in them). Every block starts filled with a
// pattern and goes back filled with it when no hold is on, so a block
// holds only what was written into it since the hold began. The live
// blocks are kept in books too, for a search of what is still held.
namespace veskary::test {

inline constexpr unsigned char kUnusedPattern = 0xA5;

void StartHoldingFreedBlocks();
// Calls visit for each block held back, then lets them all go. False when
// more blocks were freed than can be held: the search was not complete.
bool ReleaseFreedBlocks(const std::function<void(const unsigned char* block, std::size_t size)>& visit);

// Calls visit for each block allocated and not freed, by anyone at any
// time. visit must not allocate or free. False when more blocks were live
// than the books can keep: some were left out.
bool VisitLiveBlocks(const std::function<void(const unsigned char* block, std::size_t size)>& visit);

}  // namespace veskary::test
