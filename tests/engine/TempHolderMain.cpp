// tests/engine/TempHolderMain.cpp — another running program for the Delete All Temp Files
// tests: takes a temp wave name in the folder given as its argument the way the program does,
// writes the file, prints its path and runs until its standard input closes.
#include "engine/ShellServices.h"
#include "engine/TempNames.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    settings::kTempPath.Write(QFile::decodeName(argv[1]));
    const QString name = MakeTempWaveName();
    QFile wave(name);
    if (name.isEmpty() || !wave.open(QIODevice::WriteOnly)) return 1;
    wave.write("RIFF");
    wave.close();
    std::printf("%s\n", QFile::encodeName(name).constData());
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
