#pragma once

#include <optional>
#include <string>
#include <vector>

// The words of one command: options ("--name value" or "--flag") and plain arguments.
class CommandLine {
 public:
  // flags: the options that take no value.
  CommandLine(const std::vector<std::string>& words, const std::vector<std::string>& flags);

  std::optional<std::string> Option(const std::string& name) const;
  // Every value of an option that may be given more than once, in order.
  std::vector<std::string> Options(const std::string& name) const;
  bool Flag(const std::string& name) const;
  const std::vector<std::string>& Arguments() const { return arguments_; }
  // Names given but not in known.
  std::vector<std::string> Unknown(const std::vector<std::string>& known) const;

 private:
  std::vector<std::pair<std::string, std::string>> options_;
  std::vector<std::string> flags_;
  std::vector<std::string> arguments_;
};

// Bad usage: the message goes with the usage text and exit code 2.
struct UsageError {
  std::string Message;
};
