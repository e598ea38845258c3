#pragma once

#include <cstddef>
#include <functional>

// Runs work(begin, end) on consecutive slices of [0, count), one slice per core, each of at
// least minimumPerSlice items, and returns when all are done. When slices fail, the
// exception of the first failing slice is rethrown: the error a loop in order meets first.
void ParallelSlices(std::size_t count, std::size_t minimumPerSlice,
                    const std::function<void(std::size_t begin, std::size_t end)>& work);
