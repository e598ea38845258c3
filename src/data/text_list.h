#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of texts kept in one buffer, so that a data set of a million series
// costs little more than its file. Items are UTF-8; an item may hold an embedded "\r\n".
// The whole list holds less than 4 GiB of text.
class TextList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const TextList* list, std::size_t index) : list_(list), index_(index) {}
    std::string_view operator*() const { return (*list_)[index_]; }
    const_iterator& operator++() { return ++index_, *this; }
    const_iterator operator++(int) { return {list_, index_++}; }
    difference_type operator-(const const_iterator& other) const {
      return static_cast<difference_type>(index_) - static_cast<difference_type>(other.index_);
    }
    bool operator==(const const_iterator& other) const = default;

   private:
    const TextList* list_ = nullptr;
    std::size_t index_ = 0;
  };

  TextList() = default;
  TextList(std::initializer_list<std::string_view> items) {
    for (std::string_view item : items) push_back(item);
  }
  explicit TextList(const std::vector<std::string>& items) {
    for (const std::string& item : items) push_back(item);
  }

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(buffer_).substr(begin, ends_[i] - begin);
  }
  std::string_view back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  void push_back(std::string_view item) {
    if (buffer_.size() + item.size() > UINT32_MAX) throw std::length_error("TextList");
    buffer_.append(item);
    ends_.push_back(static_cast<std::uint32_t>(buffer_.size()));
  }
  // Makes room for items holding bytes of text in all.
  void reserve(std::size_t bytes, std::size_t items) {
    buffer_.reserve(bytes);
    ends_.reserve(items);
  }
  // Makes room for that many more.
  void reserve_more(std::size_t bytes, std::size_t items) {
    reserve(buffer_.size() + bytes, ends_.size() + items);
  }
  void append(const TextList& other) {
    for (std::string_view item : other) push_back(item);
  }
  void clear() {
    buffer_.clear();
    ends_.clear();
  }
  // Keeps the first count items.
  void truncate(std::size_t count) {
    if (count >= size()) return;
    ends_.resize(count);
    buffer_.resize(count == 0 ? 0 : ends_.back());
  }
  std::vector<std::string> ToVector() const { return {begin(), end()}; }
  bool operator==(const TextList& other) const {
    return ends_ == other.ends_ && buffer_ == other.buffer_;
  }

 private:
  std::string buffer_;
  std::vector<std::uint32_t> ends_;
};
