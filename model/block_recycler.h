#pragma once
// Memory for the big point stores that every import makes and drops again
// (about 660 KB each, several per file): the blocks of the last few are kept
// for the next ones of the same size. A block that large is otherwise mapped
// afresh each time, with a page fault per 4 KB (and, under
// AddressSanitizer, a remapping of its shadow memory). A kept block is
// poisoned for AddressSanitizer until it is handed out again.
//
// A type opts in with
//   static void* operator new(std::size_t size) { return RecycledBlocks::Allocate(size); }
//   static void operator delete(void* block, std::size_t size) { RecycledBlocks::Free(block, size); }

#include <cstddef>

namespace RecycledBlocks {
void* Allocate(std::size_t size);
void Free(void* block, std::size_t size);
}  // namespace RecycledBlocks
