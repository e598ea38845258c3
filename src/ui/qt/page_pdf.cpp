#include "ui/qt/page_pdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <exception>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

#include "data/errors.h"
#include "data/parallel.h"
#include "ui/qt/page_painting.h"

namespace {

// The PDF of the pages [begin, end) of the document.
QByteArray SlicePdf(const ui::PageDocument& document, std::size_t begin, std::size_t end,
                    const std::string& path) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageLayout(ui::qt::A4Portrait());
    writer.setResolution(1200);
    writer.setCreator("Regressions");
    QPainter painter;
    if (!painter.begin(&writer))
      throw FileCreateError(path, "Le document PDF ne peut pas être préparé");
    for (std::size_t i = begin; i < end; ++i) {
      if (i > begin) writer.newPage();
      ui::qt::PaintPage(painter, document.pages[i], document);
    }
  }
  return buffer.data();
}

// What painting a page costs, about: each text box, and each of its characters.
std::size_t PageWeight(const ui::Page& page) {
  std::size_t weight = 0;
  for (const ui::PageText& text : page.texts) weight += 16 + text.text.size();
  return weight;
}

// The first page of each of the slices, about equal in what they cost to paint (the pages of
// a table of many columns cost more than those of a short one), then the page count. Every
// slice has a page at least.
std::vector<std::size_t> SliceStarts(const ui::PageDocument& document, std::size_t slices) {
  const std::size_t count = document.pages.size();
  std::vector<std::size_t> before(count + 1, 0);
  for (std::size_t i = 0; i < count; ++i) before[i + 1] = before[i] + PageWeight(document.pages[i]);
  std::vector<std::size_t> starts{0};
  for (std::size_t k = 1; k < slices; ++k) {
    const auto at = std::lower_bound(before.begin(), before.end(), before[count] * k / slices);
    starts.push_back(std::clamp<std::size_t>(static_cast<std::size_t>(at - before.begin()),
                                             starts.back() + 1, count - (slices - k)));
  }
  starts.push_back(count);
  return starts;
}

// The slices joined into one PDF in order, page after page, their streams as they were made,
// with the information of the first slice, as a single slice has it. Each slice is read on
// the thread that painted it; joining only copies its objects, and keeps its bytes for the
// streams.
class JoinedPdf {
 public:
  explicit JoinedPdf(std::size_t slices)
      : slices_(slices), sources_(slices), joined_(std::make_unique<QPDF>()) {
    joined_->emptyPDF();
  }

  // Reads slice k, on any thread.
  void Read(std::size_t k, QByteArray slice) {
    slices_[k] = std::move(slice);
    sources_[k] = std::make_unique<QPDF>();
    sources_[k]->processMemoryFile("listing", slices_[k].constData(),
                                   static_cast<std::size_t>(slices_[k].size()));
    sources_[k]->getAllObjects();
  }

  // Joins the next slice, once read.
  void JoinNext() {
    QPDF& source = *sources_[next_];
    QPDFPageDocumentHelper pages(*joined_);
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(source).getAllPages())
      pages.addPage(page, false);
    if (next_ == 0) {
      version_ = source.getPDFVersion();
      QPDFObjectHandle info = source.getTrailer().getKey("/Info");
      if (info.isDictionary())
        joined_->getTrailer().replaceKey("/Info", joined_->copyForeignObject(info));
    }
    sources_[next_++].reset();
  }

  std::shared_ptr<Buffer> Bytes() {
    QPDFWriter writer(*joined_);
    writer.setOutputMemory();
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.setMinimumPDFVersion(version_);
    writer.write();
    return writer.getBufferSharedPointer();
  }

  // Frees the joined document's objects, which takes longer than writing its bytes.
  void Free() { joined_.reset(); }

 private:
  std::vector<QByteArray> slices_;
  std::vector<std::unique_ptr<QPDF>> sources_;
  std::unique_ptr<QPDF> joined_;
  std::size_t next_ = 0;
  std::string version_;
};

// Runs join, telling a fault of qpdf as one of the file.
template <typename Join>
auto Joining(const std::string& path, const Join& join) {
  try {
    return join();
  } catch (const RegressionsError&) {
    throw;
  } catch (const std::exception& error) {
    throw FileCreateError(
        path, std::string("Le document PDF ne peut pas être assemblé : ") + error.what());
  }
}

}  // namespace

void WriteListingPdf(const ui::PageDocument& document, const std::string& path) {
  ui::qt::EnsureGuiApplication();
  const std::size_t count = document.pages.size();
  const std::size_t cores = SliceCount(count, kPdfPagesPerSlice);
  if (cores == 1) return ui::qt::WriteBytes(path, SlicePdf(document, 0, count, path));
  // Three slices a core: a core slowed by other work paints fewer, and the first slices are
  // joined while the last are painted.
  const std::size_t slices = std::min(count, 3 * cores);
  const std::vector<std::size_t> starts = SliceStarts(document, slices);
  JoinedPdf joined(slices);
  // The pieces made in order are the slices read; their bytes stay in joined.
  MakeInOrder(
      slices,
      [&](std::size_t k, std::string&) {
        QByteArray slice = SlicePdf(document, starts[k], starts[k + 1], path);
        Joining(path, [&] { joined.Read(k, std::move(slice)); });
      },
      [&](std::string_view) { Joining(path, [&] { joined.JoinNext(); }); });
  const std::shared_ptr<Buffer> bytes = Joining(path, [&] { return joined.Bytes(); });
  ParallelParts(2, [&](std::size_t part) {
    if (part == 1) return joined.Free();
    ui::qt::WriteBytes(path,
                       QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->getBuffer()),
                                               static_cast<qsizetype>(bytes->getSize())));
  });
}
