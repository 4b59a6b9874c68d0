// dsp/LinearPrediction.h — maximum-entropy linear prediction: Burg's method for the
// coefficients of an all-pole model of a series, and the extension of a series by that model.
// Arrays are zero-based: coef[k] multiplies the sample k + 1 steps back, so a series continues
// as x[t] = sum over k of coef[k] x[t - 1 - k].
#pragma once

// Fits order coefficients to the count values of data by Burg's recursion (the reflection
// coefficient of each stage minimises the sum of forward and backward prediction errors).
// Needs 1 <= order < count; false otherwise, and coef is left untouched. meanSquare receives
// the mean square of the final prediction error. A stage whose errors are all zero (silence,
// or a series the model already predicts exactly) ends the recursion early with the remaining
// coefficients zero.
bool BurgCoefficients(const double* data, int count, int order, double& meanSquare, double* coef);

// Appends future values to a series: future[j] is predicted from the order values before it
// (the last order values of data first, then the predictions themselves). Needs count >= order.
void PredictSeries(const double* data, int count, const double* coef, int order, double* future,
                   int futureCount);
