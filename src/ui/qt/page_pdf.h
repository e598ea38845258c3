#pragma once

#include <string>

#include "ui/page_document.h"

// Writes the document as a PDF file, its pages painted and compressed on every core: slices of
// pages about equal in text, each into a PDF of its own, joined in order as they are made,
// their streams as they were made. Throws FileCreateError when it cannot.
void WriteListingPdf(const ui::PageDocument& document, const std::string& path);

// How many pages each core paints at least; fewer pages make one PDF on one core.
inline constexpr std::size_t kPdfPagesPerSlice = 64;
