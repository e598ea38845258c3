/*
 * Writes PDF files through ui::qt::WritePdf and WriteListingPdf and judges them by reading them
 * back. Simple facts such as the header, page count and page width are searched for in the raw
 * bytes, while the text drawn on a page is counted in streams decoded by qpdf. Two further tests
 * give the writer a path it must refuse and look at the error, or at what is left on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <regex>
#include <string>
#include <vector>

#include "data/errors.h"
#include "data/parallel.h"
#include "print/listing_layout.h"
#include "support/temp_folder.h"
#include "ui/qt/page_painting.h"
#include "ui/qt/page_pdf.h"

namespace {

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string, so
// the "%PDF-" check of the callers then fails.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The \b stops "/Type /Pages", the page tree node, from counting as a page. Only page objects
// stored as plain text are seen, not ones inside a compressed stream.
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
  const TempFolder folder;
  const std::filesystem::path path = "listing.pdf";
  const ui::PageDocument document =
      ListingDocument("Essai", "    Regression Multiple", "Essai",
                      ListLines(TextList(ReportLines(150))), "22/12/2026");
  // Fixes the page count before anything is written, so a change in the layout is not mistaken for
  // one in the writer.
  ASSERT_EQ(document.pages.size(), 3u);

  ui::qt::WritePdf(document, path.string());

  const std::string pdf = ReadAll(path);
  // Searching backwards from offset 0 can match only at the very start, which makes this a prefix
  // test.
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(PdfPageCount(pdf), 3);
  // A4 is 210 mm wide, and 210 / 25.4 * 72 is 595.28 points; the open end accepts 595 with or
  // without decimals.
  EXPECT_NE(pdf.find("/MediaBox [0 0 595"), std::string::npos);
}

// The text blocks each page of a PDF draws, in page order.
std::vector<int> TextsOfEachPage(const std::string& path) {
  QPDF pdf;
  pdf.processFile(path.c_str());
  std::vector<int> texts;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    std::string content;
    // A page may split its content over several streams, so they are joined before the search.
    for (QPDFObjectHandle& stream : page.getPageContents()) {
      // Generalized decoding undoes filters such as Flate; the operators could not be found in
      // compressed bytes.
      const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
      content.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    int blocks = 0;
    // BT opens a text object. Stepping 3 characters moves past the match, so the same one is not
    // found again.
    for (std::size_t at = 0; (at = content.find("BT\n", at)) != std::string::npos; at += 3)
      ++blocks;
    texts.push_back(blocks);
  }
  return texts;
}

// The creator the document's information names.
std::string Creator(const std::string& path) {
  QPDF pdf;
  pdf.processFile(path.c_str());
  QPDFObjectHandle creator = pdf.getTrailer().getKey("/Info").getKey("/Creator");
  return creator.isString() ? creator.getUTF8Value() : "";
}

// Slices painted on several cores are joined in page order, whatever the number of slices,
// and however unequal the pages: the second draws as much as many others together.
TEST(WriteListingPdf, JoinsThePagesOfEverySliceInTheirOrder) {
  const TempFolder folder;
  const std::filesystem::path path = "slices.pdf";
  ui::PageDocument document;
  std::vector<int> expected;
  for (int i = 0; i < 150; ++i) {
    ui::Page& page = document.pages.emplace_back();
    // Neighbouring pages get different counts (1, 60, 3, 4, 5, 1, 2 and so on), so two of them
    // swapped at a slice boundary would show.
    const int texts = i == 1 ? 60 : i % 5 + 1;
    for (int t = 0; t < texts; ++t)
      page.texts.push_back(
          {20, 20.0 + 4 * t, 100, 4, "page " + std::to_string(i + 1), ui::PageFont::Courier});
    expected.push_back(texts);
  }
  for (std::size_t slices : {1, 3, 8}) {
    SetSliceCountForTesting(slices);
    WriteListingPdf(document, path.string());
    EXPECT_EQ(TextsOfEachPage(path.string()), expected) << slices << " slices";
    const std::string pdf = ReadAll(path);
    EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
    EXPECT_TRUE(std::regex_search(pdf, std::regex(R"(/MediaBox \[ ?0 0 595)")));
    EXPECT_EQ(Creator(path.string()), "Regressions");
  }
  // A failed EXPECT does not leave the loop, so the count set for the last round is replaced here
  // even after a mismatch.
  SetSliceCountForTesting(0);
}

TEST(WritePdf, RefusesAPathThatCannotBeCreated) {
  const std::string path = "/nonexistent-folder/listing.pdf";
  // A try block rather than EXPECT_THROW, because the message is examined too. Only its start is
  // compared; the reason that follows it is left open.
  try {
    ui::qt::WritePdf(ListingDocument("h", "t", "s", ListLines({}), "d"), path);
    FAIL() << "no error";
  } catch (const FileCreateError& error) {
    EXPECT_EQ(
        std::string(error.what()).rfind("Impossible de créer le fichier \"" + path + "\". ", 0), 0u)
        << error.what();
  }
}

// The writer writes a transaction's temporary file: a link put in its place is refused, and the
// file it names is left as it was.
TEST(WritePdf, WritesThroughNoLink) {
  const TempFolder temp;
  const std::string folder = temp.Path().string();
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // link to it exists.
  std::ofstream(folder + "/profil") << "à garder";
  std::filesystem::create_symlink(folder + "/profil", folder + "/.l.pdf.nouveau-AAAAAA");
  EXPECT_THROW(ui::qt::WritePdf(ListingDocument("h", "t", "s", ListLines({}), "d"),
                                folder + "/.l.pdf.nouveau-AAAAAA"),
               FileCreateError);
  std::ifstream kept(folder + "/profil");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "à garder");
}

}  // namespace
