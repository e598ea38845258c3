#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "data/text_list.h"

// Items of text read by their number from wherever they are held: a list in memory, or a
// file read when asked. Items are UTF-8 and may hold "\r\n", as those of a TextList. A source
// read from a file throws FileOpenError when it cannot be read as it was.
class LineSource {
 public:
  using Item = std::function<void(std::string_view item)>;

  virtual std::size_t size() const = 0;
  // Gives the items [begin, end) to item, in order; a view lasts until item returns.
  virtual void Read(std::size_t begin, std::size_t end, const Item& item) const = 0;

  // Reads one item at a time: each item read again when asked for.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = const std::string&;

    const_iterator() = default;
    const_iterator(const LineSource* source, std::size_t index) : source_(source), index_(index) {}
    // Valid until the iterator moves on.
    const std::string& operator*() const { return item_ = (*source_)[index_]; }
    const_iterator& operator++() { return ++index_, *this; }
    const_iterator operator++(int) { return {source_, index_++}; }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    const LineSource* source_ = nullptr;
    std::size_t index_ = 0;
    mutable std::string item_;
  };

  bool empty() const { return size() == 0; }
  std::string operator[](std::size_t i) const {
    std::string text;
    Read(i, i + 1, [&text](std::string_view item) { text = item; });
    return text;
  }
  std::string front() const { return (*this)[0]; }
  std::string back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  TextList ToList() const {
    TextList list;
    Read(0, size(), [&list](std::string_view item) { list.push_back(item); });
    return list;
  }
  std::vector<std::string> ToVector() const {
    std::vector<std::string> items;
    Read(0, size(), [&items](std::string_view item) { items.emplace_back(item); });
    return items;
  }

 protected:
  ~LineSource() = default;
};

// A list held in memory, read as a source. The list must outlive it.
class ListLines final : public LineSource {
 public:
  explicit ListLines(const TextList& list) : list_(&list) {}
  std::size_t size() const override { return list_->size(); }
  void Read(std::size_t begin, std::size_t end, const Item& item) const override {
    for (std::size_t i = begin; i < end; ++i) item((*list_)[i]);
  }

 private:
  const TextList* list_;
};
