// dsp/Bezier.h — cubic curve evaluators: a tangent-controlled segment written into an
// integer table (the de-clipper's patch between two clean samples) and Bezier curves sampled
// into polylines (the curve-editing dialogs). Each returns 1 when it wrote its output.
#pragma once

// Writes the cubic from (x2, y2) at t = 0 to (x1, y1) at t = 1 into table[J] for every J it
// reaches with x1 <= J <= x2; the end tangents follow the outer points (x3, y3) and (x0, y0),
// scaled by k. About (k + 2) (x2 - x1) evaluations, values truncated toward zero. table must
// cover the indices x1 ... x2 (negative ones when x2 is 0 and x1 below it, relative to the
// pointer). When x2 - x1 is not greater than 1/(k + 2) only table[0] = y2 is written.
int BezierToTable(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3, int* table,
                  int k);

// Samples the Bezier curve with control points P0 ... P3 into xs[i], ys[i], i = 0 ... *count-1,
// from P0 onward (the end point P3 itself is not emitted).
// On entry *count is the capacity of xs and ys (at least 1). With spacing > 0 the samples lie
// 2.5 units of the chord |P3 - P0| apart in the curve parameter (spacing's value only selects
// this); if that would take more than the capacity, the capacity's worth of samples spans the
// same curve more coarsely. With spacing <= 0 the chord is divided into *count pieces.
// On return *count holds the number written; when the chord is not longer than the step that is
// 1, holding P3. A capacity below 1 writes nothing, sets *count to 0 and returns 0.
int BezierPolylineDouble(double p0x, double p0y, double p1x, double p1y, double p2x, double p2y,
                         double p3x, double p3y, double* xs, double* ys, int* count,
                         double spacing);
// The same with integer coordinates (each value truncated toward zero).
int BezierPolyline(double p0x, double p0y, double p1x, double p1y, double p2x, double p2y,
                   double p3x, double p3y, int* xs, int* ys, int* count, double spacing);
