/*
 * Sorts the words of one command line into options, flags and plain arguments, and lays out the
 * usage and help texts from the same option specs. The constructor fills three lists that the
 * lookup methods then read, and bad input leaves it as a UsageError. For the texts, WithValues
 * completes the synopsis, Wrapped breaks it into lines, and CommandHelp builds on UsageLines.
 */
#include "batch/command_line.h"

#include <algorithm>
#include <string_view>

#include "data/console_text.h"
#include "data/cp1252.h"

namespace {

// The result points into options, so it holds only while that vector lives unchanged; null means
// the name is unknown.
const OptionSpec* Find(const std::vector<OptionSpec>& options, const std::string& name) {
  const auto found = std::find_if(options.begin(), options.end(),
                                  [&](const OptionSpec& option) { return option.Name == name; });
  return found == options.end() ? nullptr : &*found;
}

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Holds an option and its value together on one line of the usage.
constexpr char kUnbreakable = '\x1F';

// The synopsis with each option's value after its name.
std::string WithValues(const CommandSpec& command) {
  std::string synopsis = command.Synopsis;
  for (const OptionSpec& option : command.Options) {
    if (option.IsFlag()) continue;
    for (std::size_t at = synopsis.find(option.Name); at != std::string::npos;
         at = synopsis.find(option.Name, at + 1)) {
      const std::size_t end = at + option.Name.size();
      // Only a whole name counts: "-o" found inside "--optimise" follows a '-', so the search goes
      // on.
      if ((at > 0 && IsNameCharacter(synopsis[at - 1])) ||
          (end < synopsis.size() && IsNameCharacter(synopsis[end])))
        continue;
      synopsis.insert(end, kUnbreakable + option.Value);
      break;
    }
  }
  return synopsis;
}

// The words of text after head, in lines of at most kWidth characters where a word allows;
// the lines after the first start with indent blanks.
std::string Wrapped(const std::string& head, std::string_view text, std::size_t indent) {
  constexpr std::size_t kWidth = 79;
  std::string lines = head;
  std::size_t column = CharacterCount(head);
  // A head that is empty or ends in a blank takes its first word directly, with no blank between
  // and no line break.
  bool lineStart = head.empty() || head.back() == ' ';
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    if (word.empty()) continue;
    // With column at 70, a word of 8 characters ends at 79 and stays, while one of 9 moves down. A
    // word too long for any line is kept whole and overruns.
    if (!lineStart && column + 1 + CharacterCount(word) > kWidth) {
      lines.append("\n").append(indent, ' ');
      column = indent;
      lineStart = true;
    }
    if (!lineStart) {
      lines += ' ';
      ++column;
    }
    lines += word;
    column += CharacterCount(word);
    lineStart = false;
  }
  // Must follow the wrapping: a real blank any earlier would let an option part from its value.
  std::replace(lines.begin(), lines.end(), kUnbreakable, ' ');
  return lines + '\n';
}

}  // namespace

CommandLine::CommandLine(const std::vector<std::string>& words,
                         const std::vector<OptionSpec>& options) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const OptionSpec* option = Find(options, word);
    if (option == nullptr) {
      // A lone "--", and words with a single dash that name no option, pass as plain arguments.
      if (word.size() > 2 && word.starts_with("--")) throw UsageError{"option inconnue : " + word};
      arguments_.push_back(word);
      continue;
    }
    if (!option->Repeatable && (Flag(word) || Option(word)))
      throw UsageError{"l'option " + word + " est donnée plus d'une fois"};
    if (option->IsFlag()) {
      flags_.push_back(word);
    } else {
      if (i + 1 >= words.size()) throw UsageError{"l'option " + word + " attend " + option->Value};
      // The next word is taken as it stands, even if it starts with "--"; advancing i keeps it
      // from being read again.
      options_.emplace_back(word, words[++i]);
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

bool CommandLine::Flag(const std::string& name) const {
  return std::find(flags_.begin(), flags_.end(), name) != flags_.end();
}

std::string UsageLines(const CommandSpec& command) {
  const std::string head = "  regressions-batch " + command.Name;
  return Wrapped(head, WithValues(command), CharacterCount(head) + 1);
}

std::string CommandHelp(const CommandSpec& command) {
  std::size_t width = 0;
  for (const OptionSpec& option : command.Options)
    width = std::max(width, CharacterCount(option.Name) + 1 + CharacterCount(option.Value));
  std::string help = "usage :\n" + UsageLines(command) + "\n" + Wrapped("", command.Summary, 0);
  help += '\n';
  for (const OptionSpec& option : command.Options) {
    std::string name = option.IsFlag() ? option.Name : option.Name + " " + option.Value;
    // width is the maximum over these same options, so the subtraction cannot go below zero.
    name.append(width - CharacterCount(name), ' ');
    help += Wrapped("  " + name + "  ", option.Help, width + 4);
  }
  return help;
}

void PrintBoxText(const std::string& text, std::ostream& err) {
  WriteConsoleLines(TextList{text}, err);
}
