#include "batch/command_line.h"

#include <algorithm>

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

}  // namespace

CommandLine::CommandLine(const std::vector<std::string>& words,
                         const std::vector<std::string>& flags) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.size() > 2 && word.rfind("--", 0) == 0) {
      if (Contains(flags, word)) {
        flags_.push_back(word);
      } else {
        if (i + 1 >= words.size()) throw UsageError{"l'option " + word + " attend une valeur"};
        options_.emplace_back(word, words[++i]);
      }
    } else if (word == "-o") {
      if (i + 1 >= words.size()) throw UsageError{"l'option -o attend un nom de fichier"};
      options_.emplace_back(word, words[++i]);
    } else {
      arguments_.push_back(word);
    }
  }
}

std::optional<std::string> CommandLine::Option(const std::string& name) const {
  for (const auto& [key, value] : options_)
    if (key == name) return value;
  return std::nullopt;
}

std::vector<std::string> CommandLine::Options(const std::string& name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : options_)
    if (key == name) values.push_back(value);
  return values;
}

bool CommandLine::Flag(const std::string& name) const { return Contains(flags_, name); }

std::vector<std::string> CommandLine::Unknown(const std::vector<std::string>& known) const {
  std::vector<std::string> unknown;
  for (const auto& [key, value] : options_)
    if (!Contains(known, key)) unknown.push_back(key);
  for (const std::string& flag : flags_)
    if (!Contains(known, flag)) unknown.push_back(flag);
  return unknown;
}
