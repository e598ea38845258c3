#include "data/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(ParallelTest, NestedWorkRunsEveryPartOnceAndTheFirstFailingPartsErrorIsRethrown) {
  // One counter for each pair of outer and inner part, atomic so that a part run twice would be
  // counted reliably.
  std::vector<std::atomic<int>> runs(64 * 64);
  ParallelParts(64, [&](std::size_t outer) {
    ParallelParts(64, [&](std::size_t inner) { ++runs[outer * 64 + inner]; });
  });
  for (const std::atomic<int>& count : runs) ASSERT_EQ(count, 1);

  for (int round = 0; round < 20; ++round) {
    try {
      ParallelParts(32, [](std::size_t part) {
        // Parts 3, 8, 13, 18, 23 and 28 throw, and 3 must win whichever fails first in time; the
        // rounds vary the timing.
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
      // Plain integers are enough while no two slices share an item.
      for (std::size_t i = begin; i < end; ++i) ++seen[i];
    });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 1000) << fixed;
  }
  SetSliceCountForTesting(0);
  EXPECT_GE(UsableCpuCount(), 1u);
}

// Work behind the rest shares the pool with the work in front of it: however their batches
// interleave, and whichever workers take their parts, every part of each runs once, its
// failures come back to its own caller, and what a part of it shares out goes behind too.
TEST(ParallelTest, WorkBehindTheRestAndInFrontOfItEachRunEveryPartOnce) {
  constexpr int kRounds = 20;
  std::vector<std::atomic<int>> behind(64 * 64), front(64 * 64);
  const auto nested = [](std::vector<std::atomic<int>>& runs) {
    ParallelParts(64, [&](std::size_t outer) {
      ParallelParts(64, [&](std::size_t inner) { ++runs[outer * 64 + inner]; });
    });
  };
  std::future<void> background = InBackground([&] {
    for (int round = 0; round < kRounds; ++round) nested(behind);
  });
  for (int round = 0; round < kRounds; ++round) nested(front);
  background.get();
  for (const auto* runs : {&behind, &front})
    for (const std::atomic<int>& count : *runs) ASSERT_EQ(count, kRounds);

  // The slices of a part, whichever worker runs it, are those of the work behind; the parts
  // last long enough for every idle worker to take some.
  std::vector<std::size_t> slices(256);
  InBackground([&] {
    ParallelParts(slices.size(), [&](std::size_t k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      slices[k] = SliceCount(1 << 20, 1);
    });
  }).get();
  EXPECT_GT(*std::min_element(slices.begin(), slices.end()), SliceCount(1 << 20, 1));

  std::future<void> failing = InBackground([] {
    ParallelParts(32, [](std::size_t part) {
      if (part % 5 == 3) throw std::runtime_error(std::to_string(part));
    });
  });
  try {
    failing.get();
    FAIL();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "3");
  }
}

// Pieces are emitted in order, however long each takes to make; the first failure in order
// stops the emission there, whether making or emitting failed.
TEST(ParallelTest, PiecesAreEmittedInOrderUpToTheFirstFailure) {
  const auto make = [](std::size_t piece, std::string& bytes) {
    for (std::size_t spin = 0; spin < (piece * 7919) % 50000; ++spin) bytes = std::to_string(spin);
    bytes = std::to_string(piece) + ";";
  };
  struct Case {
    std::size_t BadMake, BadEmit, Emitted;
  };
  for (const Case c : {Case{1000, 1000, 500}, Case{17, 1000, 17}, Case{1000, 40, 40}}) {
    std::string emitted, expected;
    for (std::size_t piece = 0; piece < c.Emitted; ++piece) expected += std::to_string(piece) + ";";
    try {
      MakeInOrder(
          500,
          [&](std::size_t piece, std::string& bytes) {
            if (piece == c.BadMake) throw std::runtime_error("make");
            make(piece, bytes);
          },
          [&](std::string_view bytes) {
            if (emitted.size() == expected.size() && c.BadEmit < 1000)
              throw std::runtime_error("emit");
            emitted += bytes;
          });
      EXPECT_EQ(c.Emitted, 500u);
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.BadMake < 1000 ? "make" : "emit");
    }
    EXPECT_EQ(emitted, expected) << c.BadMake << " " << c.BadEmit;
  }
}

}  // namespace
