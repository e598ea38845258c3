#pragma once

#include <cstddef>

#include "data/indexed_lines.h"
#include "data/line_source.h"
#include "data/text_list.h"

// The report a calculation window shows: the lines of the family's report file, read from it
// when asked, then the lines of an abandoned calculation, held until the next calculation
// writes them before its block.
class TRapport final : public LineSource {
 public:
  std::size_t size() const override { return fichier_.size() + enAttente_.size(); }
  void Read(std::size_t begin, std::size_t end, const Item& item) const override;

  // The lines not in the file yet.
  const TextList& EnAttente() const { return enAttente_; }
  // The report file of a family just chosen.
  void Charge(IndexedLines fichier);
  // The lines of a block just written, indexed to be added. It may run away from the window
  // that shows the report, as the calculation does.
  IndexedLines Suite(const TFileSpan& bloc) const { return fichier_.Following(bloc); }
  // A block written after the file's lines, the lines waiting included.
  void Ajoute(IndexedLines bloc);
  // What an abandoned calculation appended replaces the lines waiting.
  void Abandonne(TextList lignes) { enAttente_ = std::move(lignes); }
  void clear();

 private:
  IndexedLines fichier_;
  TextList enAttente_;
};
