#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "data/errors.h"

// An ordered list of texts kept in a few large chunks, so that a data set of a million
// series costs little more than its file and growing never copies what is held.
// Items are UTF-8; an item may hold an embedded "\r\n". An item holds less than 32 MiB
// (kMaxItem bytes) and the list at most about 4 GiB; beyond, TextListFull is thrown.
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
    const std::uint32_t end = ends_[i];
    const std::uint32_t begin =
        i == 0 || Chunk(ends_[i - 1]) != Chunk(end) ? 0 : Offset(ends_[i - 1]);
    return std::string_view(chunks_[Chunk(end)]).substr(begin, Offset(end) - begin);
  }
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // The longest item a list holds.
  static constexpr std::size_t kMaxItem = (std::size_t{1} << 25) - 1;

  void push_back(std::string_view item) {
    if (chunks_.empty() ||
        chunks_.back().size() + item.size() > std::min(chunks_.back().capacity(), kMaxItem))
      NewChunk(item.size());
    std::string& chunk = chunks_.back();
    chunk.append(item);
    ends_.push_back(static_cast<std::uint32_t>((chunks_.size() - 1) << kOffsetBits | chunk.size()));
  }
  // Makes room for that many more items.
  void reserve_more(std::size_t items) { ends_.reserve(ends_.size() + items); }
  // Makes room for about that much text before the first item is added.
  void reserve_text(std::size_t bytes) {
    if (chunks_.empty()) chunks_.emplace_back().reserve(std::min(bytes, kMaxItem));
  }
  // Moves the items of other to the end of this list, without copying their text.
  void splice(TextList&& other) {
    const std::size_t shift = chunks_.size();
    if (shift + other.chunks_.size() > kMaxChunks) throw TextListFull(false);
    ends_.reserve(ends_.size() + other.ends_.size());
    for (std::uint32_t end : other.ends_)
      ends_.push_back(static_cast<std::uint32_t>(end + (shift << kOffsetBits)));
    for (std::string& chunk : other.chunks_) chunks_.push_back(std::move(chunk));
    other.clear();
  }
  void append(const TextList& other) {
    for (std::string_view item : other) push_back(item);
  }
  void clear() {
    chunks_.clear();
    ends_.clear();
  }
  // Keeps the first count items.
  void truncate(std::size_t count) {
    if (count >= size()) return;
    ends_.resize(count);
    chunks_.resize(count == 0 ? 0 : Chunk(ends_.back()) + 1);
    if (count > 0) chunks_.back().resize(Offset(ends_.back()));
  }
  std::vector<std::string> ToVector() const { return {begin(), end()}; }
  bool operator==(const TextList& other) const {
    return size() == other.size() && std::equal(begin(), end(), other.begin());
  }

 private:
  // An item's end is its chunk and its offset in the chunk, packed in 32 bits. The offset
  // field holds kMaxItem at most, so a chunk is filled to kMaxItem bytes, never to 32 MiB:
  // an end at 32 MiB would read as the start of the next chunk.
  static constexpr int kOffsetBits = 25;
  static constexpr std::size_t kMaxChunks = std::size_t{1} << (32 - kOffsetBits);
  static std::size_t Chunk(std::uint32_t end) { return end >> kOffsetBits; }
  static std::uint32_t Offset(std::uint32_t end) { return end & kMaxItem; }

  // Chunks double from 64 KiB up to kMaxItem; a chunk never grows past its capacity, so
  // the items already held are never moved.
  void NewChunk(std::size_t itemSize) {
    if (itemSize > kMaxItem) throw TextListFull(true);
    if (chunks_.size() == kMaxChunks) throw TextListFull(false);
    const std::size_t previous = chunks_.empty() ? 0 : chunks_.back().capacity();
    chunks_.emplace_back().reserve(
        std::max(itemSize, std::clamp(previous * 2, std::size_t{1} << 16, kMaxItem)));
  }

  std::vector<std::string> chunks_;
  std::vector<std::uint32_t> ends_;
};

// Calls line(text) for each line of an item, in order: its line breaks are "\r\n", and a lone
// "\r" or "\n" breaks too. An item ending in a break ends with an empty line.
template <class Line>
void ForEachLineOfItem(std::string_view item, Line&& line) {
  for (std::size_t end; (end = item.find_first_of("\r\n")) != std::string_view::npos;) {
    line(item.substr(0, end));
    const bool crlf = item[end] == '\r' && end + 1 < item.size() && item[end + 1] == '\n';
    item.remove_prefix(end + (crlf ? 2 : 1));
  }
  line(item);
}
