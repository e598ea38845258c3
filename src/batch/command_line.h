#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// An option of a command: "--name VALUE", or a flag "--name" when it has no value.
struct OptionSpec {
  std::string Name;
  std::string Value;  // what the usage shows after the name; empty for a flag
  std::string Help;
  bool Repeatable = false;  // given more than once; any other option at most once
  bool IsFlag() const { return Value.empty(); }
};

// A command of regressions-batch as its usage and its help show it. Synopsis is the words
// that follow the command's name, each option named alone ("[--degree]"): the usage puts each
// option's value after its name.
struct CommandSpec {
  std::string Name;
  std::string Summary;
  std::string Synopsis;
  std::vector<OptionSpec> Options;
};

// The words of one command, read with the options it knows: options ("--name value" or
// "--flag") and plain arguments. A word that starts with "--" and names no option is refused,
// as is a second use of an option that is not repeatable.
class CommandLine {
 public:
  CommandLine(const std::vector<std::string>& words, const std::vector<OptionSpec>& options);

  std::optional<std::string> Option(const std::string& name) const;
  // Every value of an option that may be given more than once, in order.
  std::vector<std::string> Options(const std::string& name) const;
  bool Flag(const std::string& name) const;
  const std::vector<std::string>& Arguments() const { return arguments_; }

 private:
  std::vector<std::pair<std::string, std::string>> options_;
  std::vector<std::string> flags_;
  std::vector<std::string> arguments_;
};

// The usage line of a command, "regressions-batch NAME ...", wrapped to the console's width.
std::string UsageLines(const CommandSpec& command);
// A command's usage followed by its summary and a line for each option.
std::string CommandHelp(const CommandSpec& command);

// An information box of the window, on stderr.
void PrintBoxText(const std::string& text, std::ostream& err);

// Bad usage: the message goes with the usage text and exit code 2.
struct UsageError {
  std::string Message;
};
