#include "data/held_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Below this size the freeing costs less than starting a thread.
constexpr off_t kWorthHolding = off_t{4} << 20;

// How many held files are still open. Never destroyed: a thread may end after main.
struct OpenFiles {
  std::mutex Mutex;
  std::condition_variable Closed;
  std::size_t Count = 0;
};
OpenFiles& Open() {
  static OpenFiles* const open = new OpenFiles;
  return *open;
}

// A file with another name outlives the transaction: its pages are still of use.
bool WorthHolding(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_size >= kWorthHolding;
}

void CloseHeld(int descriptor) {
  close(descriptor);
  OpenFiles& open = Open();
  const std::lock_guard lock(open.Mutex);
  --open.Count;
  open.Closed.notify_all();
}

}  // namespace

HeldFile::~HeldFile() { ended_.set_value(); }

std::unique_ptr<HeldFile> HoldFile(const std::string& path) {
  // Looked at before it is opened, which may act on a device; and again once open.
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !WorthHolding(info)) return nullptr;
  const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  if (fstat(descriptor, &info) != 0 || !WorthHolding(info)) {
    close(descriptor);
    return nullptr;
  }
  auto held = std::make_unique<HeldFile>();
  {
    const std::lock_guard lock(Open().Mutex);
    ++Open().Count;
  }
  try {
    std::thread([descriptor, ended = held->ended_.get_future()] {
      posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
      ended.wait();
      CloseHeld(descriptor);
    }).detach();
  } catch (const std::system_error&) {
    CloseHeld(descriptor);
    return nullptr;
  }
  return held;
}

void WaitForReleasedFiles() {
  OpenFiles& open = Open();
  std::unique_lock lock(open.Mutex);
  open.Closed.wait(lock, [&] { return open.Count == 0; });
}
