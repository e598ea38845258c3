#pragma once

#include <cstdint>

// The working state of one regression calculation. Arrays are used from index 1, as the
// variables are numbered 1 to n (Y being n); Coef also holds B0 at index 0.
constexpr int kSize = 12;

// The F levels for entering and for rejecting a variable that a new calculation starts from.
constexpr float kNiveauFParDefaut = 2.0f;

struct TEtatCalcul {
  double Mat[kSize][kSize] = {};
  double Moy[kSize] = {};
  double RacSCE[kSize] = {};
  double ValX[kSize] = {};
  double Coef[kSize] = {};
  double ErrCoef[kSize] = {};
  // The standard deviation of Y the last pass reported with Coef and ErrCoef.
  double EcartY = 0;
  std::int32_t DDL = 0;
  std::int32_t Pas = 0;
  std::int32_t VarPivot = 0;
  double VNiveau = 0;
  double VMax = 0;
  std::int32_t DegreMax = 0;
  bool DegreLimite = false;
  float F1 = kNiveauFParDefaut;
  float F2 = kNiveauFParDefaut;
  bool ModeBrut = false;
};

inline void RemetNiveauxF(TEtatCalcul& state) { state.F1 = state.F2 = kNiveauFParDefaut; }
