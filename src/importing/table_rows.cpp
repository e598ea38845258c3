// Reading every row of a table: each chosen value a number, or missing.
#include <algorithm>
#include <cmath>
#include <optional>

#include "data/cp1252.h"
#include "data/errors.h"
#include "data/number_text.h"
#include "data/parallel.h"
#include "importing/exported_table.h"
#include "importing/table_fields.h"

using namespace table_fields;

namespace {

// Read splits the rows by this size, so a large table is read in several parts at once.
constexpr std::size_t kBytesPerPart = 1 << 20;
// Caps the line numbers named to the user; the count of incomplete rows itself is not capped.
constexpr std::size_t kNamedIncompleteLines = 5;
// Below it, X^10 is far inside the range of a double: only a larger X is raised to check.
constexpr double kPowersAlwaysFit = 1e30;

// What one part of the rows gave.
struct PartRows {
  // Offsets in the table's text where the kept rows start, ascending because ReadPart walks
  // forward.
  std::vector<std::size_t> Starts;
  std::size_t Faults = 0;
  std::optional<std::pair<std::size_t, std::string>> FirstFault;  // where, why
  std::size_t Incomplete = 0;
  // The first few of this part alone. Each part keeps up to the full cap, since the earlier parts
  // may have none to name.
  std::vector<std::size_t> IncompleteStarts;
};

std::string LinesText(std::size_t count) {
  return IntegerText(static_cast<long long>(count)) +
         (count == 1 ? " autre ligne" : " autres lignes");
}

// Why a row cannot be read, nothing when it can; sets missing when a chosen value is.
class RowCheck {
 public:
  RowCheck(const ExportedTable& table, RegressionKind kind, const ChosenColumns& columns,
           bool skipIncomplete)
      : table_(table), kind_(kind), chosen_(columns.X), skipIncomplete_(skipIncomplete) {
    // Y goes last so that index 0 is the first X, which Fault tells ValueFault: X columns 2 and 3
    // with Y 0 give 2, 3, 0.
    chosen_.push_back(columns.Y);
  }

  // Only ever sets missing to true, so the caller must pass it in as false. The width is checked
  // first because the fields are then indexed by column without a bounds check.
  std::optional<std::string> Fault(const Fields& fields, bool& missing) const {
    if (fields.size() != table_.Width())
      return IntegerText(static_cast<long long>(fields.size())) + " valeurs au lieu de " +
             IntegerText(static_cast<long long>(table_.Width()));
    // The loop goes on after a missing value, so a faulty value further along still refuses the
    // row, even when incomplete rows are to be skipped.
    for (std::size_t k = 0; k < chosen_.size(); ++k) {
      const std::string_view text = fields[chosen_[k]].Text;
      if (IsMissing(text))
        missing = true;
      else if (std::optional<std::string> why = ValueFault(text, k == 0))
        return table_.ColumnName(chosen_[k]) + " : " + *why;
    }
    // A second pass, made only once no value is faulty, names the first missing column in the
    // order of chosen_, X before Y.
    if (missing && !skipIncomplete_)
      for (std::size_t column : chosen_)
        if (IsMissing(fields[column].Text))
          return table_.ColumnName(column) + " : valeur manquante";
    return std::nullopt;
  }

 private:
  std::optional<std::string> ValueFault(std::string_view text, bool firstX) const {
    const char decimal = table_.Format().Decimal;
    if (HasControlByte(text))
      return "la valeur '" + EscapedText(text) + "' contient un caractère de contrôle";
    try {
      // The result of the power is dropped: the call is there for the error it may throw. At the
      // threshold, 1e30 to the 10th is 1e300, still under the limit of a double, about 1.8e308.
      if (kind_ == rkPolynomial && firstX) {
        const double value = ReadNumber(text, decimal);
        if (std::fabs(value) >= kPowersAlwaysFit)
          PolynomialPower(value, kPolynomialVariableCount - 1);
      } else if (CheckNumberText(text, decimal) != NumberReading::Read) {
        ReadNumber(text, decimal);  // throws why the value does not read
      }
    } catch (const RegressionsError& error) {
      // The more precise reason wins. It is empty for a plain number, so a power that fails keeps
      // the error's own message.
      const std::string reason = NotANumberReason(text, decimal);
      return reason.empty() ? error.what() : reason;
    }
    return std::nullopt;
  }

  // Held by reference, so the table must outlive the check. One RowCheck serves all the parts at
  // once, which works because Fault changes no member.
  const ExportedTable& table_;
  const RegressionKind kind_;
  std::vector<std::size_t> chosen_;
  const bool skipIncomplete_;
};

// Reads the rows of the lines that start in [begin, end).
PartRows ReadPart(const ExportedTable& table, const RowCheck& check, std::size_t begin,
                  std::size_t end) {
  PartRows part;
  Fields fields;
  // The loop advances by next, which SplitLine sets. Lines that hold nothing are passed over and
  // counted neither as faulty nor as incomplete.
  for (std::size_t at = begin, next; at < end; at = next) {
    std::optional<std::string> why;
    bool missing = false;
    if (!SplitLine(table, at, next, fields))
      why = "guillemet non fermé";
    else if (HoldsNothing(fields))
      continue;
    else
      why = check.Fault(fields, missing);
    // A fault outranks a missing value. When incomplete rows are not skipped, Fault turns the
    // missing value into a reason, so Incomplete stays 0.
    if (why) {
      if (!part.FirstFault) part.FirstFault.emplace(at, std::move(*why));
      ++part.Faults;
    } else if (missing) {
      if (part.IncompleteStarts.size() < kNamedIncompleteLines) part.IncompleteStarts.push_back(at);
      ++part.Incomplete;
    } else {
      part.Starts.push_back(at);
    }
  }
  return part;
}

// Throws the refusal of the first faulty row, with the count of the others.
void RefuseFaults(const ExportedTable& table, const std::vector<PartRows>& parts) {
  std::size_t faults = 0;
  // Points into parts. These are in the order of the text, so the first fault found is the
  // earliest in the table, whichever part finished first.
  const std::pair<std::size_t, std::string>* first = nullptr;
  for (const PartRows& part : parts) {
    faults += part.Faults;
    if (!first && part.FirstFault) first = &*part.FirstFault;
  }
  if (!first) return;
  std::string message =
      "Ligne " + IntegerText(static_cast<long long>(table.LineNumber(first->first)));
  message += first->second.starts_with("colonne") ? ", " : " : ";
  message += first->second;
  // The first row is already described, so three faults add "et 2 autres lignes".
  if (faults > 1) message += " … et " + LinesText(faults - 1);
  throw RegressionsError(message);
}

}  // namespace

TableRows ExportedTable::Read(RegressionKind kind, const ChosenColumns& columns,
                              bool skipIncomplete) const {
  const RowCheck check(*this, kind, columns, skipIncomplete);
  const std::size_t bytes = text_.size() - firstRow_;
  const std::size_t count = std::max<std::size_t>(1, SliceCount(bytes, kBytesPerPart));
  std::vector<std::size_t> bounds = {firstRow_};
  // Each even cut moves on to the next line start so that no row is split between parts. With
  // 3,000,000 bytes in 3 parts, the cuts are sought 1,000,000 and 2,000,000 bytes after firstRow_.
  // The max keeps the bounds in order; two equal bounds make an empty part.
  for (std::size_t k = 1; k < count; ++k)
    bounds.push_back(std::max(bounds.back(), NextLine(firstRow_ + bytes * k / count)));
  bounds.push_back(text_.size());
  std::vector<PartRows> parts(count);
  // Each call writes only its own element of parts, sized beforehand, so no lock is needed.
  ParallelParts(
      count, [&](std::size_t k) { parts[k] = ReadPart(*this, check, bounds[k], bounds[k + 1]); });
  // One fault anywhere refuses the whole table, before any row is gathered.
  RefuseFaults(*this, parts);

  TableRows rows;
  std::size_t kept = 0;
  for (const PartRows& part : parts) kept += part.Starts.size();
  rows.Starts.reserve(kept);
  // Joining the parts in order keeps the starts ascending and makes the lines named the first
  // incomplete ones of the table.
  for (PartRows& part : parts) {
    rows.Starts.insert(rows.Starts.end(), part.Starts.begin(), part.Starts.end());
    part.Starts = {};
    rows.Incomplete += part.Incomplete;
    for (std::size_t at : part.IncompleteStarts)
      if (rows.IncompleteLines.size() < kNamedIncompleteLines)
        rows.IncompleteLines.push_back(LineNumber(at));
  }
  return rows;
}

std::string SkippedRowsText(const TableRows& rows) {
  if (rows.Incomplete == 0) return {};
  std::string text = IntegerText(static_cast<long long>(rows.Incomplete)) +
                     (rows.Incomplete == 1 ? " ligne incomplète ignorée : ligne "
                                           : " lignes incomplètes ignorées : lignes ");
  // With 7 incomplete rows and 5 named, the text lists five numbers and ends with "…"; with a
  // single one it ends at its number.
  for (std::size_t k = 0; k < rows.IncompleteLines.size(); ++k)
    text += (k == 0 ? "" : ", ") + IntegerText(static_cast<long long>(rows.IncompleteLines[k]));
  if (rows.Incomplete > rows.IncompleteLines.size()) text += "…";
  return text;
}
