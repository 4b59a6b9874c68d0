// tests/shell/TempMakerMain.cpp — a program that makes temp files the way Wavor makes them and
// is then killed by the test (the start-up clean-up and recovery tests). Its arguments: the temp
// folder, then one job:
//   take <seconds>                 a take named by the record window's own code, then filled
//                                  with <seconds> of a stereo 16-bit ramp at 44.1 kHz
//   wave <kind> [<owner>]          a temp wave recorded as copy, take, destination, session or
//                                  unknown (with the session or the source file as owner)
//   session <recording>            a fast-edit session on the recording with one cut, saved
// It prints each temp wave it made, one a line, then "ready", and runs until its standard input
// closes (or it is killed).
#include "dialogs/record/RecordTake.h"
#include "document/CutList.h"
#include "engine/ShellServices.h"
#include "engine/TempNames.h"
#include "tests/shell/TempMakerRamp.h"
#include "tests/support/WavBuilder.h"

#include <QApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace {

TempFileKind KindNamed(const QString& word)
{
    if (word == "copy") return TempFileKind::Copy;
    if (word == "take") return TempFileKind::Take;
    if (word == "destination") return TempFileKind::Destination;
    if (word == "session") return TempFileKind::SessionAudio;
    return TempFileKind::Unknown;
}

QStringList MakeTake(int seconds)
{
    CRecordTake take(nullptr);
    take.EnsureName(false);
    const QString name = take.Name();
    if (name.isEmpty() ||
        !WavBuilder().Format(1, 2, 44100, 16).Samples(TempMakerRamp(seconds), 2).WriteTo(name))
        return {};
    return {name};
}

QStringList MakeWave(const QStringList& args)
{
    const QString name = MakeTempWaveName({KindNamed(args.value(0)), args.value(1)});
    if (name.isEmpty() ||
        !WavBuilder().Format(1, 2, 44100, 16).Samples(TempMakerRamp(1), 2).WriteTo(name))
        return {};
    return {name};
}

QStringList MakeSession(const QString& recording)
{
    auto* session = new CCutList;  // never closed: the program is killed with it open
    WAVEFORMATEX format;           // 16-bit stereo at 44100 Hz, as the recording
    if (session->Open(recording, format, 8000, false) != 0 || session->AddCutEdit(0, 4000) != 0)
        return {};
    QStringList files;
    for (const CQueEdit& e : session->History())
        if (IsTempWaveName(e.file)) files << e.file;
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) return 2;
    settings::kTempPath.Write(args[0]);
    const QString job = args[1];
    const QStringList made = job == "take"      ? MakeTake(args.value(2).toInt())
                             : job == "wave"    ? MakeWave(args.mid(2))
                             : job == "session" ? MakeSession(args.value(2))
                                                : QStringList();
    if (made.isEmpty()) return 1;
    for (const QString& path : made) std::printf("%s\n", QFile::encodeName(path).constData());
    std::printf("ready\n");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
