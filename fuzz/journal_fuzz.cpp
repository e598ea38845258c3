// A journal of any bytes beside a family: the journal reader names only the family's own files
// in its folder, and recovery under the family's lock makes no call on any other name; a file
// of another family beside it stays as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "data/errors.h"
#include "data/family_lock.h"
#include "data/journal.h"
#include "data/transaction.h"
#include "fuzz_support.h"

namespace {

bool IsLowerExtension(std::string extension) {
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* own : {".pyd", ".pya", ".pyr", ".pyn", ".mud", ".mua", ".mur", ".mun", ".coef"})
    if (extension == own) return true;
  return false;
}

// A file of the family "f", its journal, or a temporary or old name of one of them.
bool IsOwnName(const std::string& name) {
  if (name == ".f.journal" || name == "f.journal") return true;
  if (name.size() > 1 && name[0] == 'f' && IsLowerExtension(name.substr(1))) return true;
  for (const std::string mark : {".nouveau-", ".ancien-"}) {
    const std::size_t at = name.rfind(mark);
    if (name.size() > 1 && name[0] == '.' && at != std::string::npos &&
        name.size() == at + mark.size() + 6 && IsOwnName(name.substr(1, at - 1)))
      return true;
  }
  return false;
}

// A path of the scratch folder that is the family's own, or the folder itself.
bool IsOwnPath(const std::string& path, const std::string& folder) {
  if (path.empty() || path + "/" == folder) return true;
  if (path.compare(0, folder.size(), folder) != 0) return false;
  const std::string name = path.substr(folder.size());
  return name.find('/') == std::string::npos && IsOwnName(name);
}

std::string Bytes(const std::string& path) {
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string folder = InScratch("");
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    for (const JournalEntry& entry : ParseJournal(text, folder + ".f.journal", folder + "f"))
      for (const std::string* name : {&entry.New, &entry.Target, &entry.Old})
        FUZZ_CHECK(IsOwnPath(*name, folder));
  } catch (const JournalRefusedError&) {
  }
  WriteFile(folder + "g.pyd", "autre");
  WriteFile(folder + "f.pyd", "d");
  WriteFile(folder + ".f.pyd.ancien-AAAAAA", "ancien");
  WriteFile(folder + ".f.journal", text);
  chmod((folder + ".f.journal").c_str(), 0600);
  ObserveFileSystemCalls([&](const FileSystemCall& call) {
    FUZZ_CHECK(IsOwnPath(call.Path, folder));
    FUZZ_CHECK(IsOwnPath(call.To, folder));
    return 0;
  });
  try {
    const FamilyLock lock(folder + "f");
  } catch (const RegressionsError&) {
  }
  ObserveFileSystemCalls(nullptr);
  FUZZ_CHECK(Bytes(folder + "g.pyd") == "autre");
  unlink((folder + ".f.journal").c_str());
  return 0;
}
