/*
 * Writes a listing to a real PDF file and inspects its raw bytes for signature, page count and
 * paper size. A second test checks the error raised when the file cannot be created.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "data/errors.h"
#include "print/listing_layout.h"
#include "ui/qt/page_painting.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The word boundary keeps the page tree node, /Type /Pages, out of the count.
long PdfPageCount(const std::string& pdf) {
  static const std::regex page(R"(/Type\s*/Page\b)");
  return std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator());
}

std::vector<std::string> ReportLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i)
    lines.push_back("  " + std::to_string(i) + "     X" + std::to_string(i % 11) + "     1,5E-3");
  return lines;
}

// Runs without any application object: the writer must set one up itself.
TEST(WritePdf, WritesOneA4PageForEachPageOfTheListing) {
  const auto path = std::filesystem::temp_directory_path() / "regressions_listing_test.pdf";
  const ui::PageDocument document = ListingDocument("Essai", "    Regression Multiple", "Essai",
                                                    TextList(ReportLines(150)), "22/12/2026");
  // Fixes the layout at three pages first, so the count found in the PDF has a known source.
  ASSERT_EQ(document.pages.size(), 3u);

  ui::qt::WritePdf(document, path.string());

  const std::string pdf = ReadAll(path);
  // Removed before the checks, so a failed expectation leaves no file behind.
  std::filesystem::remove(path);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(PdfPageCount(pdf), 3);
  // 210 mm is 595.28 points; only the whole part is matched.
  EXPECT_NE(pdf.find("/MediaBox [0 0 595"), std::string::npos);
}

TEST(WritePdf, RefusesAPathThatCannotBeCreated) {
  const std::string path = "/nonexistent-folder/listing.pdf";
  try {
    ui::qt::WritePdf(ListingDocument("h", "t", "s", {}, "d"), path);
    FAIL() << "no error";
  } catch (const FileCreateError& error) {
    // Only the start is compared, since the reason that follows comes from the system.
    EXPECT_EQ(
        std::string(error.what()).rfind("Impossible de créer le fichier \"" + path + "\". ", 0), 0u)
        << error.what();
  }
}

}  // namespace
