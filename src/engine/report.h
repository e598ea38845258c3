#pragma once

#include <string>

#include "data/series_data.h"
#include "engine/etat_calcul.h"

// The lines a calculation appends to the report of its data set.

// Seven blanks, then 56 equal signs.
void EcritSeparateur(TReportLines& report);

// The head of a calculation on a data set of that kind; read before any pivot.
void EnteteRapport(RegressionKind kind, TReportLines& report, const TEtatCalcul& state,
                   std::int32_t n);

// The F levels as typed in their boxes.
void EcritNiveauxF(TReportLines& report, const std::string& f1Text, const std::string& f2Text);

// One step block, from the pass that has just ended; an exact fit has no F level.
void EcritPas(TReportLines& report, const TEtatCalcul& state, std::int32_t n, double ecartY,
              bool exact = false);
inline const std::string kNiveauAjustementExact = "Ajustement exact";

void EcritDiagonale(TReportLines& report, const TEtatCalcul& state, std::int32_t n);

// Given against computed Y for every series of the data set.
void EcritValeursY(TReportLines& report, TEtatCalcul& state, const TSeriesData& data);
// The same table in three steps, for a report that does not keep its series lines: the
// head, the series lines made as they are written, then the end.
void EcritEnteteValeursY(TReportLines& report, const TSeriesData& data);
MadeLines LignesValeursY(const TEtatCalcul& state, const TSeriesData& data);
void FinValeursY(TReportLines& report, TEtatCalcul& state, const TSeriesData& data);

// The F level of a variable whose V is v: |v| · DDL / Mat[n][n].
long double NiveauF(double v, const TEtatCalcul& state, std::int32_t n);

// The residual standard deviation of the current equation, sqrt(Mat[n][n] / DDL) * RacSCE[n].
double EcartTypeY(const TEtatCalcul& state, std::int32_t n);
