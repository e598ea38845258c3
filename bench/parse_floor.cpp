// The cost of reading a data file at all: maps it, reads every value with from_chars on
// THREADS threads (8 unless given), and makes the one-pass sums and cross products of every
// column as the values are read, as a calculation must at least do. Each thread counts the
// lines of its part of the file, then, knowing where the series start, reads the series that
// start in its part: their values go straight into the sums, none is kept.
//   parse_floor FILE.pyd|FILE.mud [THREADS]
// Prints the series count and the sum of Y, so that nothing is left out.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// Runs work(k) on threads threads, and waits for them.
template <class Work>
void OnThreads(unsigned threads, Work work) {
  std::vector<std::thread> pool;
  for (unsigned k = 0; k < threads; ++k) pool.emplace_back(work, k);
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

  // The parts, each starting at a line, and the index of the value on its first line.
  std::vector<const char*> bounds(threads + 1);
  for (unsigned k = 0; k <= threads; ++k)
    bounds[k] =
        k == threads ? series : LineStart(begin, begin + (series - begin) * k / threads, series);
  std::vector<std::size_t> firsts(threads + 1, 0);
  OnThreads(threads, [&](unsigned k) { firsts[k + 1] = CountLines(bounds[k], bounds[k + 1]); });
  for (unsigned k = 0; k < threads; ++k) firsts[k + 1] += firsts[k];

  // The sums of the series that start in each part, read on past its end for the last one.
  std::vector<std::vector<double>> sums(threads, std::vector<double>(n + n * n, 0.0));
  OnThreads(threads, [&](unsigned k) {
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
