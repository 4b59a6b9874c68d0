// tests/support/FormatFixtures.h — fixtures made by sox and read back by sox as an independent
// reader, for the format conversion tests.
#pragma once
#include <QString>
#include <QStringList>

#include <vector>

// Runs a tool with an argument vector (no shell); false when it is missing or fails. Its
// standard output goes to stdoutText when given.
bool RunFormatTool(const QString& program, const QStringList& args, QString* stdoutText = nullptr);
// A path in the test's folder.
QString FormatTestPath(const QString& name);
// `sox --i -<field>` of a file (e.g. "r" rate, "c" channels, "b" bits, "s" samples, "e"
// encoding), trimmed; empty on failure.
QString SoxInfo(const QString& file, const QString& field);
// The file decoded by sox into doubles in [-1, 1), channels interleaved; empty on failure.
std::vector<double> SoxDecode(const QString& file);
// One channel of interleaved samples.
std::vector<double> ChannelOf(const std::vector<double>& v, int channel, int channels);
// Root mean square of v[from, to).
double Rms(const std::vector<double>& v, size_t from, size_t to);
// The frequency of a tone by its zero crossings over v[from, to).
double ToneFrequency(const std::vector<double>& v, size_t from, size_t to, double rate);
