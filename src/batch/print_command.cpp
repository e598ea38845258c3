/*
 * Prints a family's file as a paged PDF listing. The file is gone through twice under one read
 * lock: once line by line to count its pages, then whole to build the document.
 */
#include <filesystem>
#include <ostream>

#include "batch/commands.h"
#include "batch/file_names.h"
#include "data/family_lock.h"
#include "data/line_file.h"
#include "print/listing_layout.h"
#include "ui/qt/page_painting.h"
#include "ui/qt/page_pdf.h"

int PrintCommand(const CommandLine& line, std::ostream& out, std::ostream&) {
  const std::optional<std::string> pdf = line.Option("-o");
  if (line.Arguments().size() != 1 || !pdf) throw UsageError{"print attend FICHIER -o SORTIE.pdf"};
  const std::filesystem::path file = line.Arguments().front();
  CheckOutputName("-o", *pdf, {".pdf"}, file.string());
  // A family's file is read as its last action left it committed.
  const FamilyReadLock committed(file.string(), FamilyReadLock::OfFile{});
  // A file too long to print is refused before it is read whole.
  ListingPages pages(file.filename().string());
  // ListingPages sees each line without keeping the text here, so the refusal comes before
  // ReadLines loads everything.
  ForEachLine(file.string(), [&](std::string_view item) { pages.Add(item); });
  const TextList lines = ReadLines(file.string());
  // The subheading shows the full path, with "." and ".." parts removed by text alone, without
  // following links.
  const std::string subheading = std::filesystem::absolute(file).lexically_normal().string();
  const ui::PageDocument document = ListingDocument(
      file.filename().string(), ListingHeading(FamilyByLastLetter(file.string()).Family.Kind),
      subheading, ListLines(lines), TodayShortDate());
  // The PDF is painted into the temporary name that ReplaceFileWith supplies, not straight into
  // the output.
  ReplaceFileWith(*pdf,
                  [&](const std::string& temporary) { WriteListingPdf(document, temporary); });
  MarkFilesWritten();
  out << *pdf << '\n';
  return 0;
}
