// dsp/LeastSquares.cpp — Gauss-Jordan elimination with full pivoting, and the
// normal-equation form of the linear least-squares fit solved with it.
#include "LeastSquares.h"

#include <cstddef>
#include <cmath>
#include <utility>

bool GaussJordan(std::vector<double>& a, int n, std::vector<double>& b, int m)
{
    if (n < 1 || a.size() < size_t(n) * n || b.size() < size_t(n) * m) return false;
    std::vector<int> pivotUsed(size_t(n), 0), rowOf(static_cast<std::size_t>(n)),
        colOf(static_cast<std::size_t>(n));
    auto A = [&](int r, int c) -> double& { return a[size_t(r) * n + c]; };
    auto B = [&](int r, int c) -> double& { return b[size_t(r) * m + c]; };
    for (int i = 0; i < n; ++i) {
        double largest = 0.0;
        int row = -1, col = -1;
        for (int r = 0; r < n; ++r) {
            if (pivotUsed[size_t(r)]) continue;
            for (int c = 0; c < n; ++c)
                if (!pivotUsed[size_t(c)] && std::fabs(A(r, c)) >= largest) {
                    largest = std::fabs(A(r, c));
                    row = r;
                    col = c;
                }
        }
        if (row < 0 || largest == 0.0) return false;
        ++pivotUsed[size_t(col)];
        if (row != col) {
            for (int c = 0; c < n; ++c) std::swap(A(row, c), A(col, c));
            for (int c = 0; c < m; ++c) std::swap(B(row, c), B(col, c));
        }
        rowOf[size_t(i)] = row;
        colOf[size_t(i)] = col;
        const double inverse = 1.0 / A(col, col);
        A(col, col) = 1.0;
        for (int c = 0; c < n; ++c) A(col, c) *= inverse;
        for (int c = 0; c < m; ++c) B(col, c) *= inverse;
        for (int r = 0; r < n; ++r) {
            if (r == col) continue;
            const double factor = A(r, col);
            A(r, col) = 0.0;
            for (int c = 0; c < n; ++c) A(r, c) -= A(col, c) * factor;
            for (int c = 0; c < m; ++c) B(r, c) -= B(col, c) * factor;
        }
    }
    // Undo the column interchanges of the inverse, in reverse order.
    for (int i = n - 1; i >= 0; --i)
        if (rowOf[size_t(i)] != colOf[size_t(i)])
            for (int r = 0; r < n; ++r) std::swap(A(r, rowOf[size_t(i)]), A(r, colOf[size_t(i)]));
    return true;
}

bool LinearLeastSquares(const double* x, const double* y, const double* sigma, int count,
                        const BasisFunctions& basis, int terms, double* coef, double* chiSquare)
{
    if (!x || !y || !sigma || !coef || terms < 1 || count < terms || !basis) return false;
    std::vector<double> normal(size_t(terms) * terms, 0.0), rhs(size_t(terms), 0.0);
    std::vector<double> f(static_cast<std::size_t>(terms));
    for (int i = 0; i < count; ++i) {
        if (!(sigma[i] > 0.0)) return false;
        basis(x[i], f.data(), terms);
        const double w = 1.0 / (sigma[i] * sigma[i]);
        for (int r = 0; r < terms; ++r) {
            const double wf = f[size_t(r)] * w;
            for (int c = 0; c <= r; ++c) normal[size_t(r) * terms + c] += wf * f[size_t(c)];
            rhs[size_t(r)] += y[i] * wf;
        }
    }
    for (int r = 0; r < terms; ++r)
        for (int c = r + 1; c < terms; ++c)
            normal[size_t(r) * terms + c] = normal[size_t(c) * terms + r];
    if (!GaussJordan(normal, terms, rhs, 1)) return false;
    std::copy(rhs.begin(), rhs.end(), coef);
    if (chiSquare) {
        double chi = 0.0;
        for (int i = 0; i < count; ++i) {
            basis(x[i], f.data(), terms);
            double fit = 0.0;
            for (int k = 0; k < terms; ++k) fit += coef[k] * f[size_t(k)];
            const double d = (y[i] - fit) / sigma[i];
            chi += d * d;
        }
        *chiSquare = chi;
    }
    return true;
}
