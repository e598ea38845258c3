/*
 * Turns the list of files a transaction changes into a journal text and back, and decides which
 * file names belong to a family. JournalText writes bare names; ParseJournal checks them and puts
 * them back in the journal's folder. ReadJournal examines the opened file before it reads and
 * parses its text. One bad entry refuses the whole journal with JournalRefusedError, so a caller
 * gets the complete list or none of it.
 */
#include "data/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>

#include "data/file_calls.h"
#include "data/letter_case.h"
#include "data/series_data.h"

namespace {

constexpr std::size_t kSuffixLength = 6;  // the XXXXXX of a temporary name
// Cannot be mistaken for a temporary name, since those begin with a dot.
const std::string kInPlaceMark = "+";
// A journal names a few files: anything longer is none.
constexpr off_t kLongestJournal = 64 * 1024;

const std::vector<std::string>& FamilyExtensions() {
  // Built once, at the first call, from the names FamilyFileName gives for an empty base. A new
  // kind or role must be added to these loops, or its files will be refused as foreign in a
  // journal.
  static const std::vector<std::string> extensions = [] {
    std::vector<std::string> all;
    for (RegressionKind kind : {rkPolynomial, rkMultiple})
      for (FileRole role : {FileRole::Data, FileRole::Display, FileRole::Results,
                            FileRole::Coefficients, FileRole::Names}) {
        const std::string extension = FamilyFileName("", kind, role);
        if (std::find(all.begin(), all.end(), extension) == all.end()) all.push_back(extension);
      }
    return all;
  }();
  return extensions;
}

// The base must match exactly, while the extension may be in any case. This relies on the
// extensions listed being in lower case.
bool IsFamilyFile(const std::string& name, const std::string& base) {
  return name.size() > base.size() && name.compare(0, base.size(), base) == 0 &&
         std::find(FamilyExtensions().begin(), FamilyExtensions().end(),
                   LowerAscii(name.substr(base.size()))) != FamilyExtensions().end();
}

}  // namespace

JournalRefusedError::JournalRefusedError(const std::string& journal, const std::string& baseName,
                                         const std::string& reason)
    : RegressionsError("Le journal \"" + journal + "\" est refusé : " + reason +
                       ". Les fichiers \"" + baseName +
                       "\" ne seront pas utilisés tant qu'il ne sera pas supprimé.") {}

// Cuts a long name so that the dot, the mark and the six final characters still fit in NAME_MAX.
// With NAME_MAX at 255 and a mark of 5 characters, at most 243 bytes of the name remain.
std::string TemporaryPrefix(const std::string& name, const std::string& mark) {
  std::string prefix = ".";
  prefix.append(name, 0, NAME_MAX - 1 - mark.size() - kSuffixLength);
  return prefix + mark;
}

bool IsTemporaryOf(const std::string& entry, const std::string& name, const std::string& mark) {
  const std::string prefix = TemporaryPrefix(name, mark);
  // The prefix is rebuilt with the same cut, so long names match too. Refusing a slash keeps the
  // entry inside the folder.
  return entry.size() == prefix.size() + kSuffixLength && entry.rfind(prefix, 0) == 0 &&
         entry.find('/') == std::string::npos;
}

// The journal lies beside the family: "dir/a" gives "dir/.a.journal", and "a" gives ".a.journal".
std::string JournalName(const std::string& baseName) {
  const std::filesystem::path base(baseName);
  return (base.parent_path() / ("." + base.filename().string() + ".journal")).string();
}

// The base keeps its folder and its letter case. A name made of an extension alone has no base and
// gives nullopt.
std::optional<std::string> FamilyBaseOf(const std::string& target) {
  const std::string name = NameOf(target);
  for (const std::string& extension : FamilyExtensions())
    if (name.size() > extension.size() &&
        IsFamilyFile(name, name.substr(0, name.size() - extension.size())))
      return target.substr(0, target.size() - extension.size());
  return std::nullopt;
}

// Bare names, without the folder, two for each extension: as listed and in capitals.
std::vector<std::string> FamilyNames(const std::string& baseName) {
  const std::string base = NameOf(baseName);
  std::vector<std::string> names;
  for (const std::string& extension : FamilyExtensions()) {
    names.push_back(base + extension);
    std::string capitals = extension;
    // toupper is undefined for a negative char, hence the unsigned cast.
    for (char& c : capitals) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    names.push_back(base + capitals);
  }
  return names;
}

// An entry is three fields, each closed by a null byte, which no file name can contain, so nothing
// needs escaping. An append to "a.x" from 120 gives "+", "a.x" and "120". The final "fin" shows
// that the text was written to its end.
std::string JournalText(const std::vector<JournalEntry>& entries) {
  std::string text;
  for (const JournalEntry& entry : entries) {
    const bool inPlace = entry.AppendedFrom >= 0;
    // An empty New or Old leaves its field empty, which EntryCheck accepts.
    text += (inPlace ? kInPlaceMark : NameOf(entry.New)) + '\0';
    text += NameOf(entry.Target) + '\0';
    text += (inPlace ? std::to_string(entry.AppendedFrom) : NameOf(entry.Old)) + '\0';
  }
  return text + "fin";
}

namespace {

// The checks of one entry of the journal of the family base (its bare name): the reason it
// is refused, empty when it is the family's own.
class EntryCheck {
 public:
  EntryCheck(const std::string& base, const std::vector<std::string>& fields)
      : base_(base), fields_(fields) {}

  std::string Reason() const {
    const std::string& target = fields_[1];
    // The target is checked first because the temporary names are then judged against it.
    if (!IsFamilyFile(target, base_)) return Foreign(target);
    if (fields_[0] == kInPlaceMark) {
      const std::string& size = fields_[2];
      // Eighteen digits fit in a long long, so the later stoll cannot overflow. Refusing a sign
      // keeps the number at zero or more, the mark of an entry in place.
      if (size.empty() || size.size() > 18 ||
          size.find_first_not_of("0123456789") != std::string::npos)
        return "il est illisible";
      return {};
    }
    if (!fields_[0].empty() && !IsTemporaryOf(fields_[0], target, kNewMark))
      return Foreign(fields_[0]);
    if (!fields_[2].empty() && !IsTemporaryOf(fields_[2], target, kOldMark))
      return Foreign(fields_[2]);
    return {};
  }

 private:
  std::string Foreign(const std::string& name) const {
    return "il nomme \"" + EscapedText(name) + "\", qui n'est pas un fichier de la famille";
  }

  // References only: the base and the fields must outlive the check.
  const std::string& base_;
  const std::vector<std::string>& fields_;
};

// Splits at the null bytes and sets end just past the last one, where "fin" must stand. Without a
// null byte, end is 0 and there are no fields.
std::vector<std::string> Fields(const std::string& text, std::size_t& end) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (std::size_t next; (next = text.find('\0', at)) != std::string::npos; at = next + 1)
    fields.push_back(text.substr(at, next - at));
  end = at;
  return fields;
}

}  // namespace

std::vector<JournalEntry> ParseJournal(const std::string& text, const std::string& journal,
                                       const std::string& baseName) {
  std::size_t end = 0;
  const std::vector<std::string> fields = Fields(text, end);
  // "fin" must be all that follows the last field, so a text cut short is refused. So is one that
  // holds "fin" alone, as it names no file.
  if (text.compare(end, std::string::npos, "fin") != 0 || fields.size() % 3 != 0 || fields.empty())
    throw JournalRefusedError(journal, baseName, "il est illisible");
  const std::string base = NameOf(baseName);
  const std::filesystem::path folder = FolderOf(journal);
  // Names in the current folder stay bare, as the family's files are named everywhere else.
  const auto inFolder = [&](const std::string& name) {
    return name.empty() || folder == "." ? name : (folder / name).string();
  };
  std::vector<JournalEntry> entries;
  for (std::size_t i = 0; i < fields.size(); i += 3) {
    const std::vector<std::string> entry(fields.begin() + i, fields.begin() + i + 3);
    if (const std::string reason = EntryCheck(base, entry).Reason(); !reason.empty())
      throw JournalRefusedError(journal, baseName, reason);
    if (entry[0] == kInPlaceMark)
      entries.push_back({"", inFolder(entry[1]), "", std::stoll(entry[2])});
    else
      entries.push_back({inFolder(entry[0]), inFolder(entry[1]), inFolder(entry[2])});
  }
  return entries;
}

namespace {

// Why the open journal is not to be trusted, empty when it is.
std::string DistrustReason(const struct stat& info) {
  // info comes from the open descriptor, so these checks concern the very file whose bytes are
  // read next, even if its name is given to another meanwhile.
  if (!S_ISREG(info.st_mode)) return "ce n'est pas un fichier ordinaire";
  if (info.st_uid != geteuid()) return "il appartient à un autre utilisateur";
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "d'autres utilisateurs peuvent le modifier";
  // Checked before the text is given this size in memory.
  if (info.st_size > kLongestJournal) return "il est illisible";
  return {};
}

}  // namespace

std::vector<JournalEntry> ReadJournal(const std::string& journal, const std::string& baseName) {
  // O_NOFOLLOW makes a symbolic link fail with ELOOP. O_NONBLOCK keeps a named pipe without a
  // writer from blocking the open; DistrustReason then refuses it as no regular file.
  const int descriptor = open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0 && errno == ELOOP)
    throw JournalRefusedError(journal, baseName, "c'est un lien symbolique");
  // A missing journal ends here too, so the caller must first know that there is one.
  if (descriptor < 0) throw JournalRefusedError(journal, baseName, SystemReason(errno));
  struct stat info {};
  std::string reason = fstat(descriptor, &info) != 0 ? SystemReason(errno) : DistrustReason(info);
  std::string text;
  if (reason.empty()) {
    text.resize(static_cast<std::size_t>(info.st_size));
    const ssize_t read = pread(descriptor, text.data(), text.size(), 0);
    // Fewer bytes than fstat announced count as unreadable.
    if (read != info.st_size) reason = read < 0 ? SystemReason(errno) : "il est illisible";
  }
  // Failures above are kept in reason rather than thrown, so that the descriptor is closed first.
  close(descriptor);
  if (!reason.empty()) throw JournalRefusedError(journal, baseName, reason);
  return ParseJournal(text, journal, baseName);
}
