#pragma once

#include <string>
#include <vector>

namespace ui {

// A printed document as data: pages of text boxes placed in millimetres from the
// paper's top left corner. The print room computes it; a backend renders it.
enum class PageFont { Arial, Courier };
enum class PageAlign { Left, Center, Right };

struct PageText {
  double leftMm = 0;
  double topMm = 0;
  double widthMm = 0;  // the box the text is aligned in
  double heightMm = 0;
  std::string text;  // UTF-8, one line
  PageFont font = PageFont::Arial;
  double sizePt = 10;
  bool bold = false;
  PageAlign align = PageAlign::Left;
  // A text wider than its box loses its start, shown as "…", so that it stays in the box.
  bool cutOnLeft = false;
};

struct Page {
  std::vector<PageText> texts;
};

struct PageDocument {
  double widthMm = 210;
  double heightMm = 297;
  std::vector<Page> pages;
};

}  // namespace ui
