// dsp/LinearPrediction.cpp — Burg's method (the lattice recursion on forward and
// backward prediction errors, with the Levinson update of the direct-form coefficients) and the
// prediction that extends a series with the resulting all-pole model.
#include "LinearPrediction.h"

#include <cstddef>
#include <vector>

bool BurgCoefficients(const double* data, int count, int order, double& meanSquare, double* coef)
{
    if (!data || !coef || order < 1 || count <= order) return false;
    double power = 0.0;
    for (int j = 0; j < count; ++j) power += data[j] * data[j];
    meanSquare = power / count;

    // forward[j] and backward[j] pair the errors that stage k compares: forward[j] predicts
    // data[j + k] from the k values before it, backward[j] predicts data[j] from the k after.
    std::vector<double> forward(data + 1, data + count);
    std::vector<double> backward(data, data + count - 1);
    std::vector<double> previous(size_t(order), 0.0);
    std::fill(coef, coef + order, 0.0);

    for (int k = 0; k < order; ++k) {
        const int pairs = count - 1 - k;
        double num = 0.0, denom = 0.0;
        for (int j = 0; j < pairs; ++j) {
            num += forward[j] * backward[j];
            denom += forward[j] * forward[j] + backward[j] * backward[j];
        }
        if (!(denom > 0.0)) break;  // nothing left to model
        const double reflection = 2.0 * num / denom;
        meanSquare *= 1.0 - reflection * reflection;
        coef[k] = reflection;
        for (int i = 0; i < k; ++i) coef[i] = previous[i] - reflection * previous[k - 1 - i];
        if (k + 1 == order) break;
        std::copy(coef, coef + k + 1, previous.begin());
        // Errors of the next stage, one pair fewer.
        for (int j = 0; j + 1 < pairs; ++j) {
            const double f = forward[j + 1] - reflection * backward[j + 1];
            const double b = backward[j] - reflection * forward[j];
            forward[j] = f;
            backward[j] = b;
        }
    }
    return true;
}

void PredictSeries(const double* data, int count, const double* coef, int order, double* future,
                   int futureCount)
{
    if (!data || !coef || !future || order < 1 || count < order) return;
    // recent[0] is the newest value.
    std::vector<double> recent(static_cast<std::size_t>(order));
    for (int k = 0; k < order; ++k) recent[size_t(k)] = data[count - 1 - k];
    for (int j = 0; j < futureCount; ++j) {
        double sum = 0.0;
        for (int k = 0; k < order; ++k) sum += coef[k] * recent[size_t(k)];
        for (int k = order - 1; k > 0; --k) recent[size_t(k)] = recent[size_t(k - 1)];
        recent[0] = sum;
        future[j] = sum;
    }
}
