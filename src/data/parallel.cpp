#include "data/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace {

std::atomic<std::size_t> fixedSlices{0};

}  // namespace

void SetSliceCountForTesting(std::size_t slices) { fixedSlices = slices; }

std::size_t SliceCount(std::size_t count, std::size_t minimumPerSlice) {
  if (const std::size_t fixed = fixedSlices)
    return std::clamp<std::size_t>(fixed, 1, std::max<std::size_t>(count, 1));
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>(count / std::max<std::size_t>(minimumPerSlice, 1), 1, cores);
}

void ParallelParts(std::size_t parts, const std::function<void(std::size_t part)>& work) {
  if (parts == 1) return work(0);
  std::vector<std::exception_ptr> failures(parts);
  std::vector<std::thread> threads;
  threads.reserve(parts);
  for (std::size_t part = 0; part < parts; ++part) {
    threads.emplace_back([&, part] {
      try {
        work(part);
      } catch (...) {
        failures[part] = std::current_exception();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

void ParallelSlices(std::size_t count, std::size_t minimumPerSlice,
                    const std::function<void(std::size_t begin, std::size_t end)>& work) {
  const std::size_t slices = SliceCount(count, minimumPerSlice);
  ParallelParts(slices, [&](std::size_t k) { work(count * k / slices, count * (k + 1) / slices); });
}
