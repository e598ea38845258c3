// regressions-batch stats --predict with any values, on a small family of each kind: the
// values are read or refused as bad usage or with the system's error; a JSON answer always
// parses.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>

#include "batch/commands.h"
#include "data/errors.h"
#include "data/number_text.h"
#include "fuzz_support.h"

namespace {

// A family of each kind imported once into the scratch folder, the current one.
std::string Family(RegressionKind kind) {
  const std::string base = kind == rkPolynomial ? "poly" : "mult";
  static bool imported[2] = {false, false};
  if (imported[kind == rkMultiple]) return FamilyFileName(base, kind, FileRole::Data);
  std::string rows = kind == rkPolynomial ? "x y\n" : "y x1 x2\n";
  for (int i = 1; i <= 20; ++i)
    rows += std::to_string(i) + " " + std::to_string(i * i % 7 + 2 * i) +
            (kind == rkMultiple ? " " + std::to_string((i * 5) % 11) : "") + "\n";
  WriteFile("lignes.txt", rows);
  SetDecimalSeparator('.');
  const CommandLine line({"--kind", kind == rkMultiple ? "multiple" : "polynomial", "--base", base,
                          "--force", "lignes.txt"},
                         FindCommand("import")->Syntax.Options);
  std::ostringstream out, err;
  FUZZ_CHECK(ImportCommand(line, out, err) == 0);
  imported[kind == rkMultiple] = true;
  return FamilyFileName(base, kind, FileRole::Data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [choice, text] = Split(data, size);
  const RegressionKind kind = choice & 1 ? rkMultiple : rkPolynomial;
  const InScratchFolder scratch;
  const std::string file = Family(kind);
  SetDecimalSeparator(choice & 2 ? ',' : '.');
  std::vector<std::string> words = {"--brute"};
  if (choice & 4) words.push_back("--json");
  for (std::size_t at = 0; at <= text.size() && words.size() < 12;) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    words.push_back("--predict");
    words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  words.push_back(file);
  std::ostringstream out, err;
  try {
    const CommandLine line(words, FindCommand("stats")->Syntax.Options);
    FUZZ_CHECK(StatsCommand(line, out, err) == 0);
  } catch (const UsageError&) {
    return 0;
  } catch (const RegressionsError&) {
    return 0;
  }
  if (choice & 4) FUZZ_CHECK(!nlohmann::json::parse(out.str(), nullptr, false).is_discarded());
  return 0;
}
