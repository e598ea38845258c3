// Windows-1252 to UTF-8 and back gives the same bytes; UTF-8 that Windows-1252 accepts reads
// back as the same UTF-8.
#include <cstdint>

#include "data/cp1252.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::string utf8, cp1252;
  AppendCp1252AsUtf8(bytes, utf8);
  FUZZ_CHECK(!AppendUtf8AsCp1252(utf8, cp1252));
  FUZZ_CHECK(cp1252 == bytes);

  std::string encoded;
  if (const auto refused = AppendUtf8AsCp1252(bytes, encoded)) {
    FUZZ_CHECK(encoded.empty() && !refused->empty());
    return 0;
  }
  std::string decoded;
  AppendCp1252AsUtf8(encoded, decoded);
  FUZZ_CHECK(decoded == bytes);
  return 0;
}
