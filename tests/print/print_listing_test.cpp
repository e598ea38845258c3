/*
 * Drives PrintListing with a test backend instead of a real window system. In the normal case the
 * backend records the document, which is compared with one laid out directly. In the others the
 * preview throws, and the tests tell the errors that end in a message box from those that reach
 * the caller.
 */
#include "print/print_listing.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "data/errors.h"
#include "print/listing_layout.h"
#include "ui/test_backend.h"

namespace {

// Flattens the pages into one list, so a comparison covers the texts and their order but not
// positions, fonts or page breaks.
std::vector<std::string> AllTexts(const ui::PageDocument& document) {
  std::vector<std::string> texts;
  for (const ui::Page& page : document.pages)
    for (const ui::PageText& text : page.texts) texts.push_back(text.text);
  return texts;
}

// A preview that fails as the printing system may.
template <typename Error>
class FailingPreview : public ui::test::Backend {
 public:
  explicit FailingPreview(Error error) : error_(std::move(error)) {}
  // A throw uses the static type of its operand. Holding the error as the template's own type
  // keeps the concrete class, which the handlers in PrintListing select on.
  void ShowPrintPreview(ui::Form*, const ui::PageDocument&) override { throw error_; }

 private:
  Error error_;
};

// Includes an empty line and an entry that itself contains a line break. It precedes kLines
// because globals of one source file are initialised in order.
const TextList kList = {"  ANALYSE BRUTE", "", "   X1     2,5\r\n   X2     -1"};
const ListLines kLines(kList);

TEST(PrintListing, ShowsTheListingWithTodaysDateInThePreview) {
  ui::test::Backend backend;
  ui::Application app(backend);

  PrintListing(app, "Essai", "    Regression Polynomiale", "Essai", kLines);

  ASSERT_EQ(backend.Printed().size(), 1u);
  EXPECT_EQ(AllTexts(backend.Printed()[0]),
            AllTexts(ListingDocument("Essai", "    Regression Polynomiale", "Essai", kLines,
                                     TodayShortDate())));
  EXPECT_TRUE(backend.Boxes().empty());
}

TEST(PrintListing, ShowsASystemErrorWithItsHelpContextThenReturns) {
  FailingPreview backend(RegressionsError("Imprimante indisponible", 3012));
  ui::Application app(backend);
  // The expected box is registered before the call: the message, a line break, then the help
  // context number.
  backend.ExpectMessage("Imprimante indisponible\r\n3012");

  PrintListing(app, "Essai", "    Regression Multiple", "Essai", kLines);
}

TEST(PrintListing, GivesZeroForAnErrorWithoutHelpContext) {
  FailingPreview backend(FileCreateError("/sortie/liste.pdf", "Accès refusé"));
  ui::Application app(backend);
  backend.ExpectMessage("Impossible de créer le fichier \"/sortie/liste.pdf\". Accès refusé\r\n0");

  // An empty listing still reaches the preview, otherwise the error could not occur.
  PrintListing(app, "Essai", "    Regression Multiple", "Essai", ListLines({}));
}

TEST(PrintListing, LetsOtherErrorsThrough) {
  FailingPreview backend(std::logic_error("panne"));
  ui::Application app(backend);

  // A std::logic_error must pass through unchanged and leave no message box behind.
  EXPECT_THROW(PrintListing(app, "Essai", "    Regression Multiple", "Essai", kLines),
               std::logic_error);
  EXPECT_TRUE(backend.Boxes().empty());
}

}  // namespace
