// tests/support/AlsaTestConfig.cpp — the tests' own ALSA devices (see the header).
#include "AlsaTestConfig.h"

#include "FileHelpers.h"
#include "TestEnvironment.h"
#include "WavBuilder.h"
#include "devices/AlsaPcm.h"

#include <gtest/gtest.h>
#include <QFile>
#include <cmath>

void UseTestAlsaConfig(const QString& text)
{
    const QString config = TestFolder() + "/asoundrc";
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    qputenv("ALSA_CONFIG_PATH", config.toUtf8());
    AlsaPcm::ReloadConfiguration();
}

void WriteTestAlsaConfig(const QString& outPath, const QString& inPath)
{
    const QString text = QStringLiteral(
                             "pcm.testout {\n"
                             "    type file\n"
                             "    slave.pcm { type null }\n"
                             "    file \"%1\"\n"
                             "    format \"raw\"\n"
                             "}\n"
                             "pcm.testin {\n"
                             "    type file\n"
                             "    slave.pcm { type null }\n"
                             "    file \"%2\"\n"
                             "    infile \"%3\"\n"
                             "    format \"raw\"\n"
                             "}\n")
                             // The source's copy of what it delivers goes nowhere: a file
                             // limit a test sets must only meet the take.
                             .arg(outPath, QStringLiteral("/dev/null"), inPath);
    QFile input(inPath);  // the source needs its file; tests that capture fill it
    ASSERT_TRUE(input.open(QIODevice::WriteOnly));
    input.close();
    UseTestAlsaConfig(text);
}

void WriteToneCaptureInput(const QString& inPath, double amplitude, int seconds)
{
    QByteArray input;
    for (int i = 0; i < seconds * 44100; ++i) {
        const auto v =
            uint32_t(int32_t(std::lround(amplitude * std::sin(2 * M_PI * 1000.0 * i / 44100))));
        WavBuilder::PutLe(input, v, 2);
        WavBuilder::PutLe(input, v, 2);
    }
    WriteFileBytes(inPath, input);
}
