// engine/codecs/Mp3EncoderProgram.cpp — argument vectors per encoder type, and the run over
// QProcess.
#include "Mp3EncoderProgram.h"

#include "engine/ChildTie.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/SystemInfo.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "engine/WriteFailure.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kWaitSliceMs = 100;

enum EncoderType { kBlade = 0, kLame = 1, kOgg = 2, kXing = 3, kOther = 4 };

int LameVbrLevel(int kbits)
{
    if (kbits < 64) return 9;
    if (kbits < 112) return 7;
    if (kbits < 128) return 6;
    if (kbits == 128) return 4;
    if (kbits <= 192) return 2;
    return 0;
}

int XingVbrLevel(int kbits)
{
    if (kbits <= 96) return 1;
    if (kbits <= 112) return 30;
    if (kbits <= 128) return 50;
    if (kbits <= 160) return 75;
    if (kbits <= 192) return 100;
    return 50;
}

// The destination with its extension (from its last dot, when that dot does not start the
// file's name) replaced by ".ogg".
QString OggName(const QString& destination)
{
    const int slash = destination.lastIndexOf(u'/');
    const int dot = destination.lastIndexOf(u'.');
    if (dot <= slash + 1) return destination;
    return destination.left(dot) + QStringLiteral(".ogg");
}

QStringList ChannelOptions(int type, int channelMode)
{
    static const char* const kModeFlags[] = {nullptr, "-mono", "-lm", "-rm"};
    if (channelMode < 1 || channelMode > 3) return {};
    switch (type) {
        case kBlade:
            return {QString::fromLatin1(kModeFlags[channelMode])};
        case kLame:
            return channelMode == 1 ? QStringList{"-m", "m"}
                                    : QStringList{QString::fromLatin1(kModeFlags[channelMode])};
        case kOgg:
            return channelMode == 1 ? QStringList{"--downmix"} : QStringList{};
        case kXing:
            return {"-d"};
        default:
            return {};
    }
}

QStringList RateOptions(int type, int kbits, bool vbr)
{
    switch (type) {
        case kBlade:
            return kbits ? QStringList{"-br", QString::number(kbits), "-quit"} : QStringList{};
        case kLame:
            if (vbr) return {QStringLiteral("-V%1").arg(LameVbrLevel(kbits))};
            return kbits ? QStringList{QStringLiteral("-b%1").arg(kbits)} : QStringList{};
        case kOgg:
            return kbits ? QStringList{"-b", QString::number(kbits)} : QStringList{};
        case kXing:
            if (vbr) return {QStringLiteral("-v%1").arg(XingVbrLevel(kbits))};
            return kbits ? QStringList{QStringLiteral("-b%1").arg(kbits * 1000)} : QStringList{};
        default:
            return {};
    }
}

}  // namespace

int EncoderTypeSetting()
{
    return settings::kMp3EncoderType.Read();
}

QString EncoderProgramSetting()
{
    const QString path = settings::kMp3EncoderPath.Read();
    return path.isEmpty() ? QString::fromLatin1(kDefaultEncoderProgram) : path;
}

EncoderCommand BuildEncoderCommandLine(const QString& source, const QString& destination,
                                       int bitRate, int channelMode, bool vbr)
{
    const QStringList extra = QProcess::splitCommand(settings::kMp3ExtraOptions.Read());
    EncoderCommand command;
    command.program = EncoderProgramSetting();
    const int type = EncoderTypeSetting();
    const QStringList own =
        type == kOther ? QStringList{}
                       : RateOptions(type, bitRate, vbr) + ChannelOptions(type, channelMode);
    command.destination = type == kOgg ? OggName(destination) : destination;
    switch (type) {
        case kOgg:
            command.arguments =
                QStringList{source} + extra + own + QStringList{"-o", command.destination};
            break;
        case kXing:
            command.arguments = QStringList{source, command.destination} + extra + own;
            break;
        default:
            command.arguments = extra + own + QStringList{source, command.destination};
            break;
    }
    return command;
}

namespace {

constexpr qsizetype kKeptOutputBytes = 4096;  // of what the program printed last

// What the program printed, its last kKeptOutputBytes bytes (lame's running progress would
// otherwise pile up).
void KeepOutputTail(QProcess& process, QByteArray& tail)
{
    tail += process.readAllStandardError();
    if (tail.size() > kKeptOutputBytes) tail = tail.right(kKeptOutputBytes);
}

// The last line the program printed, without the terminal's control sequences.
QString LastOutputLine(const QByteArray& tail)
{
    static const QRegularExpression control(QStringLiteral("\x1b\\[[0-9;]*[A-Za-z]"));
    QString text = QString::fromLocal8Bit(tail);
    text.remove(control);
    const QStringList lines =
        text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (!lines[i].trimmed().isEmpty()) return lines[i].trimmed();
    return {};
}

// A failed run told: a write that failed (the work file the program wrote says why) names the
// user's file, the cause and that the file there is as it was; otherwise the exit code and what
// the program said last. A user's own file is never written to ask it.
void ReportFailedRun(const EncoderCommand& command, int code, const QByteArray& output)
{
    const QString written = command.destination;
    const bool workFile = IsWorkFileName(QFileInfo(written).fileName());
    const int cause = workFile ? WriteFailureCause(written) : 0;
    if (cause != 0 && cause != ENOENT) {
        const QString shown = WorkFileTargetOf(written);
        const QString note = shown != written && QFileInfo::exists(shown)
                                 ? LoadStringId(kStringEarlierFileUnchanged).arg(shown)
                                 : QString();
        CWaveUtils().ReportWriteFailure(shown, cause, note);
        return;
    }
    QString text = LoadStringId(kStringEncoderExitCode).arg(code);
    if (const QString said = LastOutputLine(output); !said.isEmpty())
        text += QLatin1Char('\n') + said;
    ShowMessage(text, Msg::Ok);
}

// Runs the program as given; see RunMp3EncoderProgram.
int RunEncoder(const EncoderCommand& command)
{
    const int type = EncoderTypeSetting();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    EndWithThisProgram(process);  // a killed program leaves no encoder writing on
    if (!command.program.isEmpty()) process.start(command.program, command.arguments);
    if (command.program.isEmpty() || !process.waitForStarted(-1)) {
        ShowMessageId(kStringCannotRunMp3Decoder, Msg::Ok | Msg::IconError, command.program);
        return 1;
    }
    g_bAbort = 0;
    QByteArray output;
    while (process.state() != QProcess::NotRunning) {
        if (process.waitForFinished(kWaitSliceMs)) break;
        KeepOutputTail(process, output);
        PumpMessages();
        if (g_bAbort) {
            process.kill();
            process.waitForFinished(-1);
            return kEncoderProgramStopped;
        }
    }
    KeepOutputTail(process, output);
    int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (type == kXing && (code == -1 || code == 255)) code = 0;
    if (code != 0) ReportFailedRun(command, code, output);
    return code;
}

}  // namespace

int RunMp3EncoderProgram(const EncoderCommand& command)
{
    // The program writes a hidden work file beside the destination (same folder, same
    // extension), which replaces the destination only when the program succeeded: a full disk,
    // a stop or a failing encoder leaves the file that was there. A command line edited so that
    // it no longer names the destination runs as it stands.
    // A destination that is itself a work file (a caller's, which it puts in place) is
    // written as it is: a work file is never made for a work file.
    EncoderCommand run = command;
    WorkFile work;
    const qsizetype at =
        command.destination.isEmpty() || IsWorkFileName(QFileInfo(command.destination).fileName())
            ? -1
            : command.arguments.lastIndexOf(command.destination);
    const bool intoWork = at >= 0 && work.Create(command.destination);
    if (intoWork) run.arguments[at] = run.destination = work.Path();
    const int code = RunEncoder(run);
    if (!intoWork || code != 0) return code;  // the work file goes with `work`
    if (work.ReplaceTarget(false)) return 0;
    ShowMessage(LoadStringId(kStringEncodedFileNotPlaced)
                    .arg(command.destination, QString::fromLocal8Bit(std::strerror(work.Error()))),
                Msg::Ok | Msg::IconError);
    return 1;
}
