// The cost of reading a data file at all: maps it, reads every value with from_chars on
// THREADS threads (8 unless given) in one pass over the file, and makes the one-pass sums and
// cross products of every column, as a calculation must at least do.
//   parse_floor FILE.pyd|FILE.mud [THREADS]
// Prints the series count and the sum of Y, so that nothing is left out.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage : parse_floor FICHIER [THREADS]\n", stderr);
    return 2;
  }
  const unsigned threads = argc > 2 ? std::atoi(argv[2]) : 8;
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

  // Every thread reads the values of its part of the file in one pass, into numbers of its
  // own; the index of its first value comes from the counts of the parts before it.
  std::vector<const char*> bounds(threads + 1);
  for (unsigned k = 0; k <= threads; ++k)
    bounds[k] =
        k == threads ? series : LineStart(begin, begin + (series - begin) * k / threads, series);
  std::vector<std::vector<double>> parts(threads);
  {
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < threads; ++k)
      pool.emplace_back([&, k] {
        std::vector<double>& numbers = parts[k];
        numbers.reserve((bounds[k + 1] - bounds[k]) / 8);
        for (const char* at = bounds[k]; at < bounds[k + 1];) {
          while (*at == ' ') ++at;
          double value = 0;
          at = std::from_chars(at, bounds[k + 1], value).ptr;
          numbers.push_back(value);
          at = static_cast<const char*>(std::memchr(at, '\n', bounds[k + 1] - at)) + 1;
        }
      });
    for (std::thread& thread : pool) thread.join();
  }
  std::vector<std::size_t> firsts(threads + 1, 0);
  for (unsigned k = 0; k < threads; ++k) firsts[k + 1] = firsts[k] + parts[k].size();
  // Value index of the file, found in the part that holds it.
  const auto value = [&](std::size_t index, unsigned k) {
    while (index >= firsts[k + 1]) ++k;
    return parts[k][index - firsts[k]];
  };

  // The one-pass sums: each thread those of the series that start in its part.
  std::vector<std::thread> pool;
  std::vector<std::vector<double>> sums(threads, std::vector<double>(n + n * n, 0.0));
  for (unsigned k = 0; k < threads; ++k)
    pool.emplace_back([&, k] {
      std::vector<double>& sum = sums[k];
      std::vector<double> row(n);
      const std::size_t last = std::min(firsts[k + 1], values);
      for (std::size_t s = (firsts[k] + n - 1) / n * n; s < last; s += n) {
        for (long i = 0; i < n; ++i) row[i] = value(s + i, k);
        for (long i = 0; i < n; ++i) {
          sum[i] += row[i];
          for (long j = i; j < n; ++j) sum[n + i * n + j] += row[i] * row[j];
        }
      }
    });
  for (std::thread& thread : pool) thread.join();
  double y = 0;
  for (const std::vector<double>& sum : sums) y += sum[n - 1];
  std::printf("%ld %.15g\n", count, y);
  return 0;
}
