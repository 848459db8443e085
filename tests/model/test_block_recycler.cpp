/*
 * Checks that RecycledBlocks hands a freed block to the next request of the same size, and that a
 * TGPSPoints made on such used memory still starts with zeros.
 */
#include "model/block_recycler.h"
#include "model/track_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

TEST(RecycledBlocksTest, AFreedBlockServesTheNextOfItsSize) {
  constexpr std::size_t kSize = 640 * 1024;
  void* first = RecycledBlocks::Allocate(kSize);
  RecycledBlocks::Free(first, kSize);
  void* again = RecycledBlocks::Allocate(kSize);
  EXPECT_EQ(again, first);
  // Another size gets a block of its own.
  void* other = RecycledBlocks::Allocate(kSize + 64);
  EXPECT_NE(other, again);
  RecycledBlocks::Free(other, kSize + 64);
  RecycledBlocks::Free(again, kSize);
}

TEST(RecycledBlocksTest, AStoreMadeOnAKeptBlockStartsEmpty) {
  // More used stores than blocks are kept: whatever the next one gets was
  // written before.
  std::vector<std::unique_ptr<TGPSPoints>> used;
  for (int n = 0; n < 10; ++n) {
    used.push_back(std::make_unique<TGPSPoints>());
    used.back()->Latitude[100] = 48.5f;
    used.back()->Altitude[SampleArraySize - 1] = 900;
    used.back()->PointCount = 101;
  }
  std::vector<const void*> blocks;
  for (const auto& points : used) blocks.push_back(points.get());
  used.clear();
  auto fresh = std::make_unique<TGPSPoints>();
  // Shows that the new store lies on memory that was written before. On memory fresh from the
  // system the zero checks below could pass without anything having been cleared. The addresses
  // are compared as mere values, since their stores are gone.
  EXPECT_NE(std::find(blocks.begin(), blocks.end(), static_cast<const void*>(fresh.get())), blocks.end());
  EXPECT_EQ(fresh->Latitude[100], 0.0f);
  EXPECT_EQ(fresh->Altitude[SampleArraySize - 1], 0);
  EXPECT_EQ(fresh->PointCount, 0);
}

}  // namespace
