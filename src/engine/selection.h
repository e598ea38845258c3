#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/series_data.h"
#include "engine/etat_calcul.h"

// What the selection needs from the window that runs it: the kind of the report head, and
// the box that tells the user why it stopped.
struct SelectionHooks {
  RegressionKind Kind = rkPolynomial;
  std::function<void(const std::string&)> Information = [](const std::string&) {};
  // Asked when the residual share of the sums says the equation fits exactly: whether an
  // accurate fit of Y on these variables leaves no residual either. The sums decide alone
  // unless set.
  std::function<bool(const std::vector<std::int32_t>& membres)> ResiduNul = {};
};

// Below this diagonal element a design variable is left out of a pass.
constexpr long double kTolerance = 1.0E-4L;

// Gauss-Jordan pivot of Mat on variable k: enters k into the equation, or takes it out.
void Pivote(TEtatCalcul& state, std::int32_t k, std::int32_t n);

// Enters the design variables one after the other in their numbering order; with a degree
// limit, none above it.
void AnalyseBrute(TEtatCalcul& state, std::int32_t n, TReportLines& report,
                  const SelectionHooks& hooks);

// Stepwise selection with the entry level F1 and the removal level F2.
void Optimisation(TEtatCalcul& state, std::int32_t n, TReportLines& report,
                  const SelectionHooks& hooks);

// "Modifier Degré": a maximum below 10 limits the next brute analysis. For 10 or more it
// changes nothing and returns false. Throws ConversionError when text is not an integer.
bool LimiteDegre(TEtatCalcul& state, const std::string& text);
inline const std::string kMessageDegreTropGrand = "Degré doit être <= 9";

// " OK" of the F panel: both levels read as 32-bit floats. False when they cannot serve
// (F1 below F2, or F1 zero). Throws ConversionError when a text is not a number.
bool LitNiveauxF(TEtatCalcul& state, const std::string& f1Text, const std::string& f2Text);
inline const std::string kMessageNiveauxF = " F1 doit être > ou = à F2";

inline const std::string kMessageF1TropEleve =
    " La valeur de F1 est trop élevée.\r\nRelancer OPTIMISATION avec des \r\nvaleurs de F1 et F2 "
    "plus faibles";
inline const std::string kMessageAucuneVariable =
    " Aucune variable ne peut entrer dans l'équation :\r\nY n'est lié à aucune variable X.\r\n"
    "L'équation se réduit à la constante B0.";
inline const std::string kMessageAjustementExact =
    " Ajustement exact : l'équation passe par toutes les séries,\r\nà l'arrondi des sommes près. "
    "L'écart type sur Y est nul et les niveaux F\r\nne se calculent pas : la sélection s'arrête à "
    "cette étape.";
// The selection stops before a step that would bring back a set of variables already had.
std::string MessageSelectionBoucle(std::int32_t variable);
