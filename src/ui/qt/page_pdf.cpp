#include "ui/qt/page_pdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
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

// The slices joined into one PDF, page after page.
QByteArray JoinedPdf(const std::vector<QByteArray>& slices) {
  std::vector<std::unique_ptr<QPDF>> sources;
  QPDF joined;
  joined.emptyPDF();
  QPDFPageDocumentHelper pages(joined);
  for (const QByteArray& slice : slices) {
    sources.push_back(std::make_unique<QPDF>());
    sources.back()->processMemoryFile("listing", slice.constData(),
                                      static_cast<std::size_t>(slice.size()));
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*sources.back()).getAllPages())
      pages.addPage(page, false);
  }
  // The document's information, as a single slice has it.
  QPDFObjectHandle info = sources.front()->getTrailer().getKey("/Info");
  if (info.isDictionary()) joined.getTrailer().replaceKey("/Info", joined.copyForeignObject(info));
  QPDFWriter writer(joined);
  writer.setOutputMemory();
  writer.setStreamDataMode(qpdf_s_preserve);
  writer.setMinimumPDFVersion(sources.front()->getPDFVersion());
  writer.write();
  const std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
  return QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()),
                    static_cast<qsizetype>(bytes->getSize()));
}

}  // namespace

void WriteListingPdf(const ui::PageDocument& document, const std::string& path) {
  ui::qt::EnsureGuiApplication();
  const std::size_t count = document.pages.size();
  const std::size_t slices = SliceCount(count, kPdfPagesPerSlice);
  std::vector<QByteArray> pdfs(slices);
  ParallelParts(slices, [&](std::size_t k) {
    pdfs[k] = SlicePdf(document, count * k / slices, count * (k + 1) / slices, path);
  });
  if (slices == 1) return ui::qt::WriteBytes(path, pdfs.front());
  QByteArray joined;
  try {
    joined = JoinedPdf(pdfs);
  } catch (const std::exception& error) {
    throw FileCreateError(
        path, std::string("Le document PDF ne peut pas être assemblé : ") + error.what());
  }
  ui::qt::WriteBytes(path, joined);
}
