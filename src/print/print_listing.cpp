/*
 * Lays out the whole listing, then opens the preview, both within one try, so a listing refused as
 * too long ends in a message box.
 */
#include "print/print_listing.h"

#include "data/errors.h"
#include "print/listing_layout.h"

void PrintListing(ui::Application& app, const std::string& header, const std::string& heading,
                  const std::string& subheading, const LineSource& lines) {
  try {
    app.ShowPrintPreview(ListingDocument(header, heading, subheading, lines, TodayShortDate()));
  } catch (const RegressionsError& error) {
    ui::ShowMessage(std::string(error.what()) + "\r\n" + std::to_string(error.HelpContext()));
  }
}
