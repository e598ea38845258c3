/*
 * Serves indexes below fichier_.size() from the indexed file and the rest from enAttente_, which
 * Charge, Ajoute and clear all empty.
 */
#include "workspace/rapport.h"

#include <algorithm>
#include <utility>

void TRapport::Read(std::size_t begin, std::size_t end, const Item& item) const {
  const std::size_t dansLeFichier = fichier_.size();
  fichier_.Read(begin, std::min(end, dansLeFichier), item);
  for (std::size_t i = std::max(begin, dansLeFichier); i < end; ++i)
    item(enAttente_[i - dansLeFichier]);
}

void TRapport::Charge(IndexedLines fichier) {
  fichier_ = std::move(fichier);
  enAttente_.clear();
}

void TRapport::Ajoute(IndexedLines bloc) {
  fichier_.Splice(std::move(bloc));
  enAttente_.clear();
}

void TRapport::clear() {
  fichier_.clear();
  enAttente_.clear();
}
