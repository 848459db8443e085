#include "model/block_recycler.h"

#include <array>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TRAILVEX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRAILVEX_ASAN 1
#endif
#endif

#ifdef TRAILVEX_ASAN
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {

struct Kept {
  void* Block = nullptr;
  std::size_t Size = 0;
};

// A handful covers the stores alive at once during an import; more would
// only hold memory.
constexpr std::size_t kKept = 8;

struct Store {
  std::mutex Lock;
  std::array<Kept, kKept> Blocks{};
};

// Never destroyed: a store dropped at exit after this would still come here.
Store& TheStore() {
  static Store* store = new Store;
  return *store;
}

}  // namespace

namespace RecycledBlocks {

void* Allocate(std::size_t size) {
  Store& store = TheStore();
  {
    std::lock_guard<std::mutex> guard(store.Lock);
    for (Kept& kept : store.Blocks) {
      if (kept.Block && kept.Size == size) {
        void* block = kept.Block;
        kept = Kept{};
        ASAN_UNPOISON_MEMORY_REGION(block, size);
        return block;
      }
    }
  }
  return ::operator new(size);
}

void Free(void* block, std::size_t size) {
  if (!block) return;
  Store& store = TheStore();
  {
    std::lock_guard<std::mutex> guard(store.Lock);
    for (Kept& kept : store.Blocks) {
      if (!kept.Block) {
        kept = Kept{block, size};
        ASAN_POISON_MEMORY_REGION(block, size);
        return;
      }
    }
  }
  ::operator delete(block);
}

}  // namespace RecycledBlocks
