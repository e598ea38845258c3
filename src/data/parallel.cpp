#include "data/parallel.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::atomic<std::size_t> fixedSlices{0};
// Work behind the rest is cut this much finer, so that a worker that helps with it is soon
// free again for the rest.
constexpr std::size_t kBackgroundSlicesPerCpu = 64;
// How many pieces of a MakeInOrder are held per maker, made or being made.
constexpr std::size_t kPiecesPerMaker = 8;
// The lowest priority a thread may take: the scheduler runs it when a core would idle.
constexpr int kBackgroundNice = 19;

// Set on a thread while it does work behind the rest: what it shares out goes behind too.
thread_local bool inBackground = false;

class BackgroundScope {
 public:
  BackgroundScope() : was_(std::exchange(inBackground, true)) {}
  BackgroundScope(const BackgroundScope&) = delete;
  BackgroundScope& operator=(const BackgroundScope&) = delete;
  ~BackgroundScope() { inBackground = was_; }

 private:
  bool was_;
};

// The parts of one call, taken one at a time by whichever thread is free.
struct Batch {
  Batch(std::size_t parts, const std::function<void(std::size_t)>& work)
      : Parts(parts), Work(work), Failures(parts) {}
  const std::size_t Parts;
  const std::function<void(std::size_t)>& Work;
  std::atomic<std::size_t> Next{0};
  std::size_t Helpers = 0;  // workers inside the batch, under its queue's lock
  std::vector<std::exception_ptr> Failures;

  // Runs one part; false when every part has been taken.
  bool RunOne() {
    const std::size_t part = Next.fetch_add(1);
    if (part >= Parts) return false;
    try {
      Work(part);
    } catch (...) {
      Failures[part] = std::current_exception();
    }
    return true;
  }
};

// The batches of one priority whose parts are not all taken, first come first served.
struct Queue {
  std::mutex Mutex;
  std::condition_variable Wake, Left;
  std::deque<Batch*> Batches;
  std::atomic<std::size_t> Waiting{0};  // Batches.size(), to be read without the lock

  void Push(Batch& batch) {
    {
      const std::lock_guard lock(Mutex);
      Batches.push_back(&batch);
      Waiting = Batches.size();
    }
    Wake.notify_all();
  }
  // Once every part of a batch is taken, no thread looks for work in it. Under the lock.
  void Retire(Batch& batch) {
    const auto at = std::find(Batches.begin(), Batches.end(), &batch);
    if (at != Batches.end()) Batches.erase(at);
    Waiting = Batches.size();
  }
};

// The workers live as long as the process and are never joined: at exit the system ends
// them, as it frees their memory. When the system starts fewer threads than asked, the pool
// makes do with those: the calling thread of each batch runs what no worker takes. Its workers
// take the batches of the work in the foreground, and those of the work behind it when none
// waits; the work behind has workers of its own too, of the lowest priority, started when it
// first comes, which take up the cores the rest leaves idle.
class Pool {
 public:
  explicit Pool(std::size_t workers) : workers_(workers) {
    try {
      for (std::size_t i = 0; i < workers; ++i) std::thread([this] { Serve(); }).detach();
    } catch (const std::system_error&) {
    }
  }

  void Run(Batch& batch) {
    const bool background = inBackground;
    Queue& queue = background ? background_ : foreground_;
    if (background) std::call_once(backgroundStarted_, [this] { StartBackgroundWorkers(); });
    queue.Push(batch);
    if (background) {
      // The workers of the foreground wait on their own queue: told under its lock, so that
      // none misses it between looking and waiting.
      { const std::lock_guard lock(foreground_.Mutex); }
      foreground_.Wake.notify_all();
    }
    while (batch.RunOne()) {
    }
    // Every part is taken: the batch may go once the workers inside it have left.
    std::unique_lock lock(queue.Mutex);
    queue.Retire(batch);
    queue.Left.wait(lock, [&] { return batch.Helpers == 0; });
  }

 private:
  void Serve() {
    for (;;) {
      {
        std::unique_lock lock(foreground_.Mutex);
        foreground_.Wake.wait(lock, [&] { return foreground_.Waiting + background_.Waiting > 0; });
      }
      if (!Help(foreground_)) Help(background_);
    }
  }

  void StartBackgroundWorkers() {
    try {
      for (std::size_t i = 0; i <= workers_; ++i)
        std::thread([this] {
          BecomeBackgroundThread();
          for (;;) {
            {
              std::unique_lock lock(background_.Mutex);
              background_.Wake.wait(lock, [&] { return background_.Waiting > 0; });
            }
            Help(background_);
          }
        }).detach();
    } catch (const std::system_error&) {
    }
  }

  // Runs parts of the first batch of queue until it has none left; a worker of the
  // foreground in the work behind it goes back as soon as a batch waits in the foreground.
  // False when the queue had no batch.
  bool Help(Queue& queue) {
    Batch* batch = nullptr;
    {
      const std::lock_guard lock(queue.Mutex);
      if (queue.Batches.empty()) return false;
      batch = queue.Batches.front();
      ++batch->Helpers;
    }
    const bool yields = &queue == &background_ && !inBackground;
    bool more = true;
    {
      const std::optional<BackgroundScope> behind =
          yields ? std::make_optional<BackgroundScope>() : std::nullopt;
      while ((!yields || foreground_.Waiting == 0) && (more = batch->RunOne())) {
      }
    }
    const std::lock_guard lock(queue.Mutex);
    if (!more) queue.Retire(*batch);
    if (--batch->Helpers == 0) queue.Left.notify_all();
    return true;
  }

  const std::size_t workers_;
  Queue foreground_, background_;
  std::once_flag backgroundStarted_;
};

Pool& ThePool() {
  static Pool* const pool = new Pool(UsableCpuCount() - 1);
  return *pool;
}

}  // namespace

void BecomeBackgroundThread() {
  inBackground = true;
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBackgroundNice);
}

void SetSliceCountForTesting(std::size_t slices) { fixedSlices = slices; }

std::size_t UsableCpuCount() {
  static const std::size_t count = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::size_t(CPU_COUNT(&set));
    return std::size_t(std::max(1u, std::thread::hardware_concurrency()));
  }();
  return std::max<std::size_t>(count, 1);
}

std::size_t SliceCount(std::size_t count, std::size_t minimumPerSlice) {
  if (const std::size_t fixed = fixedSlices)
    return std::clamp<std::size_t>(fixed, 1, std::max<std::size_t>(count, 1));
  return std::clamp<std::size_t>(count / std::max<std::size_t>(minimumPerSlice, 1), 1,
                                 UsableCpuCount() * (inBackground ? kBackgroundSlicesPerCpu : 1));
}

void ParallelParts(std::size_t parts, const std::function<void(std::size_t part)>& work) {
  if (parts == 0) return;
  if (parts == 1) return work(0);
  Batch batch(parts, work);
  ThePool().Run(batch);
  for (const std::exception_ptr& failure : batch.Failures)
    if (failure) std::rethrow_exception(failure);
}

void ParallelSlices(std::size_t count, std::size_t minimumPerSlice,
                    const std::function<void(std::size_t begin, std::size_t end)>& work) {
  const std::size_t slices = SliceCount(count, minimumPerSlice);
  ParallelParts(slices, [&](std::size_t k) { work(count * k / slices, count * (k + 1) / slices); });
}

namespace {

// The pieces of one MakeInOrder: makers take them in order and make each into a free slot of
// a ring; the emitter gives the slots out in order and frees them.
class PieceRing {
 public:
  PieceRing(std::size_t count, std::size_t slots) : count_(count), slots_(slots) {}

  // Makes pieces until none is left or the emitter has stopped.
  void Make(const std::function<void(std::size_t piece, std::string& bytes)>& make) {
    for (;;) {
      std::unique_lock lock(mutex_);
      const std::size_t k = next_++;
      if (k >= count_) return;
      Slot& slot = slots_[k % slots_.size()];
      slot.Freed.wait(lock, [&] { return stopped_ || k < emitted_ + slots_.size(); });
      if (stopped_) return;
      lock.unlock();
      std::exception_ptr failure;
      slot.Bytes.clear();
      try {
        make(k, slot.Bytes);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      slot.Failure = failure;
      slot.Ready = true;
      made_.notify_one();
    }
  }

  // Emits every piece in order; stops at the first failure, which it rethrows.
  void Emit(const std::function<void(std::string_view bytes)>& emit) {
    try {
      for (std::size_t k = 0; k < count_; ++k) {
        Slot& slot = slots_[k % slots_.size()];
        {
          std::unique_lock lock(mutex_);
          made_.wait(lock, [&] { return slot.Ready; });
          if (slot.Failure) std::rethrow_exception(slot.Failure);
        }
        emit(slot.Bytes);
        const std::lock_guard lock(mutex_);
        slot.Ready = false;
        ++emitted_;
        slot.Freed.notify_all();
      }
    } catch (...) {
      Stop();
      throw;
    }
  }

 private:
  struct Slot {
    std::string Bytes;
    bool Ready = false;
    std::exception_ptr Failure;
    std::condition_variable Freed;  // the maker of the piece after it waits for it here
  };

  void Stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    for (Slot& slot : slots_) slot.Freed.notify_all();
  }

  const std::size_t count_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable made_;  // the emitter waits for its next piece here
  std::size_t next_ = 0, emitted_ = 0;
  bool stopped_ = false;
};

}  // namespace

void MakeInOrder(std::size_t count,
                 const std::function<void(std::size_t piece, std::string& bytes)>& make,
                 const std::function<void(std::string_view bytes)>& emit) {
  if (count == 1) {
    std::string bytes;
    make(0, bytes);
    return emit(bytes);
  }
  const std::size_t makers = SliceCount(count, 1);
  // Room for the pieces made while the next one to emit is late, its maker having lost its
  // core for a while: the others go on meanwhile.
  PieceRing ring(count, kPiecesPerMaker * makers);
  std::future<void> emitting = std::async(std::launch::async, [&] { ring.Emit(emit); });
  ParallelParts(makers, [&](std::size_t) { ring.Make(make); });
  emitting.get();
}
