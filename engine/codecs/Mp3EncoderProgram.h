// engine/codecs/Mp3EncoderProgram.h — the outside encoder programs (lame, oggenc and others chosen
// on the encoder preferences page): the argument vector for an encode, built from the settings
// "MP3EncoderPath", "MP3EncoderType" and "MP3ExtraOptions", and the run that waits for the
// program with the event loop turning. Nothing goes through a shell: the extra options are
// split the way a shell would split them, and every argument reaches the program as it is.
#pragma once
#include "engine/SettingKeys.h"

#include <QString>
#include <QStringList>

// Out of the box the lame program encodes: the set-up installs it, where the other types'
// programs would have to be found and installed by hand.
inline constexpr int kDefaultEncoderType = settings::kMp3EncoderType.defaultValue;  // lame
inline constexpr const char* kDefaultEncoderProgram = "lame";
// "MP3EncoderType"; kDefaultEncoderType when unset or outside 0..4.
int EncoderTypeSetting();
// "MP3EncoderPath"; kDefaultEncoderProgram when unset or empty.
QString EncoderProgramSetting();

struct EncoderCommand {
    QString program;        // the encoder program ("MP3EncoderPath")
    QStringList arguments;  // extra options first, then the type's own, source, destination
    QString destination;    // the file the program writes (".ogg" for Ogg Vorbis)
};

// channelMode: 0 stereo, 1 mono mix, 2 left channel only, 3 right channel only. bitRate in
// kbit/s, 0 for the encoder's default.
EncoderCommand BuildEncoderCommandLine(const QString& source, const QString& destination,
                                       int bitRate, int channelMode, bool vbr);

// Returned by RunMp3EncoderProgram when g_bAbort stopped the program (it is killed).
constexpr int kEncoderProgramStopped = -2;

// Runs the command and waits for it in slices, pumping messages. The program's exit code (0
// success; for type 3 an exit code of -1 counts as 0; any other non-zero code is reported);
// 1 when it cannot be started (message 409 naming the program); kEncoderProgramStopped when
// stopped. A run that failed because its output could not be written (a full disk: the code
// alone cannot say) is reported as a write failure naming the user's file, the cause and, when
// the program wrote a work file, that the file there is unchanged; any other failure with its
// exit code and the last line the program printed. What the program prints (lame's running
// progress) is never mixed into this program's own output; only its last few kilobytes are kept.
int RunMp3EncoderProgram(const EncoderCommand& command);
