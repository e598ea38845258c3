// The command line of any command of regressions-batch from any words: it reads, or is refused
// as bad usage; what it read gives back only the words it was given.
#include <algorithm>
#include <cstdint>

#include "batch/commands.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [choice, text] = Split(data, size);
  const Command& command = Commands()[choice % Commands().size()];
  std::vector<std::string> words;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  try {
    const CommandLine line(words, command.Syntax.Options);
    const auto given = [&](const std::string& word) {
      return std::find(words.begin(), words.end(), word) != words.end();
    };
    for (const std::string& argument : line.Arguments()) FUZZ_CHECK(given(argument));
    for (const OptionSpec& option : command.Syntax.Options) {
      if (option.IsFlag()) {
        FUZZ_CHECK(!line.Flag(option.Name) || given(option.Name));
        continue;
      }
      for (const std::string& value : line.Options(option.Name)) FUZZ_CHECK(given(value));
      if (const auto value = line.Option(option.Name)) FUZZ_CHECK(given(*value));
    }
  } catch (const UsageError& usage) {
    FUZZ_CHECK(!usage.Message.empty());
  }
  FUZZ_CHECK(!UsageLines(command.Syntax).empty());
  return 0;
}
