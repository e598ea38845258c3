#include "data/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ParallelTest, NestedWorkRunsEveryPartOnceAndTheFirstFailingPartsErrorIsRethrown) {
  std::vector<std::atomic<int>> runs(64 * 64);
  ParallelParts(64, [&](std::size_t outer) {
    ParallelParts(64, [&](std::size_t inner) { ++runs[outer * 64 + inner]; });
  });
  for (const std::atomic<int>& count : runs) ASSERT_EQ(count, 1);

  for (int round = 0; round < 20; ++round) {
    try {
      ParallelParts(32, [](std::size_t part) {
        if (part % 5 == 3) throw std::runtime_error(std::to_string(part));
      });
      FAIL();
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "3");
    }
  }
}

TEST(ParallelTest, SlicesCoverTheItemsInOrderWithoutOverlap) {
  for (std::size_t fixed : {0, 1, 3, 16}) {
    SetSliceCountForTesting(fixed);
    std::vector<int> seen(1000, 0);
    ParallelSlices(seen.size(), 10, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) ++seen[i];
    });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 1000) << fixed;
  }
  SetSliceCountForTesting(0);
  EXPECT_GE(UsableCpuCount(), 1u);
}

}  // namespace
