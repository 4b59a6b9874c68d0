// dsp/ChirpZ.cpp — Bluestein's chirp-z zoom transform over the complex FFT.
#include "ChirpZ.h"

#include "platform/dsp/DspStatus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

int ChirpZLength(int n, int m)
{
    int length = 16;
    while (length < n + m && length < (1 << 29)) length *= 2;
    return length;
}

template <typename T>
int BasicChirpZ<T>::Init(int n, int m, double f1, double f2, double fs)
{
    Free();
    if (n < 1 || m < 2 || !(fs > 0.0) || n > (1 << 27) || m > (1 << 27)) return kDspBadSize;
    m_length = ChirpZLength(n, m);
    m_n = n;
    m_m = m;
    m_w0 = 2.0 * std::numbers::pi * f1 / fs;
    m_dw = 2.0 * std::numbers::pi * (f2 - f1) / fs / (m - 1);
    const int status = m_fft.Init(m_length);
    if (status != kDspOk) {
        Free();
        return status;
    }
    const size_t l = size_t(m_length);
    m_x.assign(l, Complex{});
    m_v.assign(l, Complex{});
    m_X.assign(l, Complex{});
    m_V.assign(l, Complex{});
    const auto chirp = [&](double k) {
        const double angle = k * k * m_dw / 2.0;
        return Complex(T(std::cos(angle)), T(std::sin(angle)));
    };
    for (int k = 0; k < m; ++k) m_v[size_t(k)] = chirp(k);
    for (int k = m_length - n + 1; k < m_length; ++k) m_v[size_t(k)] = chirp(m_length - k);
    const int result = m_fft.Forward(m_v.data(), m_V.data());
    if (result != kDspOk) Free();
    return result;
}

template <typename T>
int BasicChirpZ<T>::Compute(T* data, int count)
{
    if (m_length == 0) return kDspNotReady;
    if (!data) return kDspNullPointer;
    count = std::clamp(count, 0, m_n);
    std::fill(m_x.begin(), m_x.end(), Complex{});
    for (int i = 0; i < count; ++i) {
        const double angle = double(i) * i * m_dw / 2.0 + i * m_w0;
        m_x[size_t(i)] = Complex(T(data[i] * std::cos(angle)), T(-data[i] * std::sin(angle)));
    }
    m_fft.Forward(m_x.data(), m_X.data());
    const T scale = T(1.0 / m_length);
    for (size_t k = 0; k < m_X.size(); ++k) m_x[k] = m_X[k] * m_V[k] * scale;
    m_fft.Backward(m_x.data(), m_X.data());
    for (int k = 0; k < m_m; ++k) {
        const double angle = double(k) * k * m_dw / 2.0;
        const Complex y = m_X[size_t(k)] * Complex(T(std::cos(angle)), T(-std::sin(angle)));
        data[2 * k] = y.real();
        data[2 * k + 1] = y.imag();
    }
    return kDspOk;
}

template <typename T>
void BasicChirpZ<T>::Free()
{
    m_x = {};
    m_v = {};
    m_X = {};
    m_V = {};
    m_length = m_n = m_m = 0;
}

template class BasicChirpZ<float>;
template class BasicChirpZ<double>;

int ChirpZTransform(double* data, int n, int m, double f1, double f2, double fs)
{
    BasicChirpZ<double> transform;
    const int status = transform.Init(n, m, f1, f2, fs);
    if (status != kDspOk) return status;
    return transform.Compute(data, n);
}
