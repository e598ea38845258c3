#pragma once

// The precision of the solve's small matrices, and the names of its Eigen types.

#include <Eigen/Dense>
#include <boost/multiprecision/eigen.hpp>
#include <boost/multiprecision/float128.hpp>

#include "data/checked.h"

// The solve works in quadruple precision (113-bit mantissa): on the powers of X over a narrow
// range, the centred and scaled columns reach condition numbers of 1E10, whose square the
// least-squares error carries; 34 digits leave more than 9 of them exact.
using Quad = boost::multiprecision::float128;
using Matrice = Eigen::Matrix<Quad, Eigen::Dynamic, Eigen::Dynamic>;
using Vecteur = Eigen::Matrix<Quad, Eigen::Dynamic, 1>;

template <class T>
using MatriceDe = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>;
template <class T>
using VecteurDe = Eigen::Matrix<T, Eigen::Dynamic, 1>;

inline Extended Ext(const Quad& q) { return static_cast<Extended>(q); }
