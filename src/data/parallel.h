#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <string>
#include <string_view>

// Work on large data sets is shared out among the cores, by one pool of worker threads that
// the whole process reuses: as many threads as the CPUs the process may run on, the calling
// thread being one of them. Every helper returns when all its work is done; when parts fail,
// the exception of the first failing part is rethrown, which is the error a loop in order
// would meet first. A part may itself share out work: the calling thread then runs what no
// worker is free to take.

// Makes the calling thread, one started for the purpose, a thread of work behind the rest;
// for InBackground. It stays so until it ends.
void BecomeBackgroundThread();

// Runs work on a thread of its own, behind the rest of the process's work, and returns its
// future (which waits for it when destroyed, as std::async's does). The thread, and the
// workers that take the parts it shares out (ParallelParts, ParallelSlices and SliceCount
// within it, which cut it finer), run at the lowest priority, on the cores the rest leaves
// idle; the pool's workers take those parts too when no other work waits for them. For work
// needed only later, such as the statistics of a calculation while its files are written.
template <class Work>
auto InBackground(Work work) -> std::future<decltype(work())> {
  return std::async(std::launch::async, [work = std::move(work)]() mutable {
    BecomeBackgroundThread();
    return work();
  });
}

// Fixes how many slices SliceCount makes, whatever the amount of work (one item a slice at
// least), so that tests can see every way of cutting; 0 gives back the machine's count.
void SetSliceCountForTesting(std::size_t slices);

// The CPUs the process may run on (its affinity mask), at least one.
std::size_t UsableCpuCount();

// How many slices of at least minimumPerSlice items count items make, one per CPU at most
// (more behind the rest, see InBackground).
std::size_t SliceCount(std::size_t count, std::size_t minimumPerSlice);

// Runs work(part) for every part in [0, parts), on the threads of the pool.
void ParallelParts(std::size_t parts, const std::function<void(std::size_t part)>& work);

// Runs work(begin, end) on SliceCount(count, minimumPerSlice) consecutive slices of [0, count).
void ParallelSlices(std::size_t count, std::size_t minimumPerSlice,
                    const std::function<void(std::size_t begin, std::size_t end)>& work);

// Makes the pieces [0, count) on the pool, one per CPU at a time and a few ahead, and gives
// each to emit in order on a thread of its own as soon as the pieces before it are emitted: a
// slow writer and the making overlap, and only eight times as many pieces as CPUs are held.
// make appends piece k to its bytes, which come empty. The first failure in order stops it and is
// rethrown once nothing runs; emit runs on a thread of its own, so that what a failure must
// tell (the system's error of a write) goes in its exception.
void MakeInOrder(std::size_t count,
                 const std::function<void(std::size_t piece, std::string& bytes)>& make,
                 const std::function<void(std::string_view bytes)>& emit);
