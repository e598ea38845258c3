// The cost of reading a data file at all: maps it, reads every value with from_chars on
// THREADS threads (8 unless given), and makes the one-pass sums and cross products of every
// column as the values are read, as a calculation must at least do. The threads count the
// lines of chunks of the file, then, knowing where the series start, read the series that
// start in each chunk: their values go straight into the sums, none is kept.
//   parse_floor FILE.pyd|FILE.mud [THREADS]
// Prints the series count and the sum of Y, so that nothing is left out.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The start of the line that follows position at (at itself when it starts a line).
const char* LineStart(const char* begin, const char* at, const char* end) {
  if (at == begin) return at;
  const void* newline = std::memchr(at - 1, '\n', end - (at - 1));
  return newline ? static_cast<const char*>(newline) + 1 : end;
}

// The line before position end: its start, scanning back from end - 1 (a line end).
const char* PreviousLine(const char* begin, const char* end) {
  const char* at = end - 1;
  while (at > begin && at[-1] != '\n') --at;
  return at;
}

std::size_t CountLines(const char* at, const char* end) {
  std::size_t lines = 0;
  while ((at = static_cast<const char*>(std::memchr(at, '\n', end - at)))) ++at, ++lines;
  return lines;
}

// Runs work(k) for every k in [0, count) on threads threads, each taking the next k when it is
// done with one, so that a thread slowed by another program holds up none of the others.
template <class Work>
void OnThreads(unsigned threads, std::size_t count, Work work) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (std::size_t k; (k = next++) < count;) work(k);
    });
  for (std::thread& thread : pool) thread.join();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage : parse_floor FICHIER [THREADS]\n", stderr);
    return 2;
  }
  const unsigned threads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
  const int fd = open(argv[1], O_RDONLY);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) return std::perror(argv[1]), 1;
  const std::size_t size = info.st_size;
  const char* begin = static_cast<const char*>(mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
  if (begin == MAP_FAILED) return std::perror("mmap"), 1;
  const char* const end = begin + size;

  // The closing lines: series, values per series, title.
  const char* title = PreviousLine(begin, end);
  const char* variables = PreviousLine(begin, title);
  const char* series = PreviousLine(begin, variables);
  long count = 0, n = 0;
  std::from_chars(series, variables, count);
  std::from_chars(variables, title, n);
  const std::size_t values = static_cast<std::size_t>(count * n);

  // The file's value lines in chunks of about 4 MiB, each starting at a line, and the index
  // of the value on each chunk's first line.
  constexpr std::size_t kChunkBytes = 4 << 20;
  const std::size_t chunks = std::max<std::size_t>(1, (series - begin) / kChunkBytes);
  std::vector<const char*> bounds(chunks + 1);
  for (std::size_t k = 0; k <= chunks; ++k)
    bounds[k] =
        k == chunks ? series : LineStart(begin, begin + (series - begin) * k / chunks, series);
  std::vector<std::size_t> firsts(chunks + 1, 0);
  OnThreads(threads, chunks,
            [&](std::size_t k) { firsts[k + 1] = CountLines(bounds[k], bounds[k + 1]); });
  for (std::size_t k = 0; k < chunks; ++k) firsts[k + 1] += firsts[k];

  // The sums of the series that start in each chunk, read on past its end for the last one.
  std::vector<std::vector<double>> sums(chunks, std::vector<double>(n + n * n, 0.0));
  OnThreads(threads, chunks, [&](std::size_t k) {
    std::vector<double>& sum = sums[k];
    std::vector<double> row(n);
    std::size_t index = firsts[k];
    const char* at = bounds[k];
    for (; index % n != 0 && index < firsts[k + 1]; ++index)
      at = static_cast<const char*>(std::memchr(at, '\n', series - at)) + 1;
    for (; index < std::min(firsts[k + 1], values); index += n) {
      for (long i = 0; i < n; ++i) {
        while (*at == ' ') ++at;
        at = std::from_chars(at, series, row[i]).ptr;
        while (*at++ != '\n') {
        }
      }
      for (long i = 0; i < n; ++i) {
        sum[i] += row[i];
        for (long j = i; j < n; ++j) sum[n + i * n + j] += row[i] * row[j];
      }
    }
  });
  double y = 0;
  for (const std::vector<double>& sum : sums) y += sum[n - 1];
  std::printf("%ld %.15g\n", count, y);
  return 0;
}
