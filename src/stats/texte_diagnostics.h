#pragma once

#include <string>
#include <vector>

#include "stats/comparison.h"
#include "stats/diagnostics.h"

// The tables of the diagnostics and of the comparison, as the windows show them and the
// command line prints them.

// The value rounded to that many significant digits, as NumberText writes it.
std::string TexteChiffres(double value, int chiffres);

// The figures of the fit, then one line per series (the standing-out ones marked).
std::vector<std::string> TexteDiagnostics(const TDiagnostics& diagnostics, RegressionKind kind);

// One line per degree or subset size, the best ones marked, then a line per mark.
std::vector<std::string> TexteComparaison(const TComparaison& comparaison);
