// dsp/LeastSquares.h — dense linear algebra for small fits: Gauss-Jordan elimination
// with full pivoting (solution and inverse in one pass) and the general linear least-squares fit
// of a weighted sum of basis functions through the normal equations.
#pragma once
#include <functional>
#include <vector>

// Solves a x = b in place for an n x n matrix (row-major, a[r * n + c]) and m right-hand sides
// (row-major n x m, b[r * m + c]): on success a holds the inverse and b the solutions. False
// for a singular matrix (a and b then hold partial results).
bool GaussJordan(std::vector<double>& a, int n, std::vector<double>& b, int m);

// Basis functions at one abscissa: fills values[0 ... count-1].
using BasisFunctions = std::function<void(double x, double* values, int count)>;

// Fits y ~ sum over k of coef[k] basis_k(x) to the points (x[i], y[i]) with standard deviations
// sigma[i] (all positive) by minimising chi-square. Returns false when fewer points than terms,
// a sigma is not positive, or the normal equations are singular. chiSquare may be null.
bool LinearLeastSquares(const double* x, const double* y, const double* sigma, int count,
                        const BasisFunctions& basis, int terms, double* coef,
                        double* chiSquare = nullptr);
