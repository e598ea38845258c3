#include "data/parallel.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

void ParallelSlices(std::size_t count, std::size_t minimumPerSlice,
                    const std::function<void(std::size_t begin, std::size_t end)>& work) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t slices =
      std::clamp<std::size_t>(count / std::max<std::size_t>(minimumPerSlice, 1), 1, cores);
  if (slices == 1) return work(0, count);

  std::vector<std::exception_ptr> failures(slices);
  std::vector<std::thread> threads;
  threads.reserve(slices);
  for (std::size_t k = 0; k < slices; ++k) {
    threads.emplace_back([&, k] {
      try {
        work(count * k / slices, count * (k + 1) / slices);
      } catch (...) {
        failures[k] = std::current_exception();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}
