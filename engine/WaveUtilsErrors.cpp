// engine/WaveUtilsErrors.cpp — CWaveUtils::ReportError: a wave engine result code becomes the
// string-table message of its kind, with the file name in place of "%1".
#include "WaveUtils.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/messages/SystemErrorText.h"

namespace {

// Looks up the message for a wave engine result code and shows it in an error box. A constant
// table pairs codes with string ids, and ErrorStringId searches it for both reporting methods.
// ReportError takes whatever code the caller has, while ReportWriteFailure is fixed to the write
// error and adds details. No state is kept between calls.
struct ErrorText {
    unsigned code;
    int stringId;
};

// clang-format off
constexpr ErrorText kErrorTexts[] = {
    {kWaveErrWrite,            kStringWriteError},
    {kWaveErrRead,             kStringReadError},
    {kWaveErrSeek,             kStringSeekError},
    {kWaveErrFileType,         kStringBadFileType},
    {kWaveErrDrmProtected,     kStringDrmProtected},
    {kWaveErrInternal,         kStringInternalError},
    {kWaveErrMemory,           kStringWaveMemoryError},
    {kWaveErrOpen,             kStringCannotOpenInUse},
    {kWaveErrFormat,           kStringWaveFormatUnsupported},
    {kWaveErrUnsupportedType,  kStringFileTypeUnsupported},
    {kWaveErrResolution,       kStringResolutionUnsupported},
    {kWaveErrCannotWrite,      kStringCannotWriteWave},
    {kWaveErrCannotSeek,       kStringCannotSeekPosition},
    {kWaveErrPrepareBuffers,   kStringPrepareBuffersFailed},
    {kWaveErrAddBuffers,       kStringAddBuffersFailed},
    {kWaveErrCannotRead,       kStringCannotReadWave},
    {kWaveErrAccessDenied,     kStringAccessDenied},
    {kWaveErrSharingViolation, kStringSharingViolation},
    {kWaveErrPermissionDenied, kStringPermissionDenied},
    {kWaveErrNotFound,         kStringFileNotFoundInFolder},
};
// clang-format on

}  // namespace

// Scans the table from the top, so the first row with the code wins. An id of 0 means there is
// nothing to report, not a string to load.
int CWaveUtils::ErrorStringId(unsigned code)
{
    if (code == kWaveOk) return 0;
    for (const ErrorText& row : kErrorTexts)
        if (row.code == code) return row.stringId;
    return kStringCannotOpenFile;  // any code the table lacks
}

unsigned CWaveUtils::ReportError(unsigned code, const QString& fileName) const
{
    // Success must leave here, before the id 0 reaches LoadStringId.
    if (code == kWaveOk) return code;
    const QString text = LoadStringId(ErrorStringId(code));
    ShowMessage(fileName.isEmpty() ? text : FormatString1(text, fileName),
                Msg::Ok | Msg::IconError);
    return code;
}

// Builds up to three lines: with error 28 and a note, the write error, the system's text for 28,
// then the note. Error 0 or an empty note drops its line.
void CWaveUtils::ReportWriteFailure(const QString& fileName, int error, const QString& note) const
{
    const QString base = LoadStringId(ErrorStringId(kWaveErrWrite));
    QString text = fileName.isEmpty() ? base : FormatString1(base, fileName);
    if (error != 0) text += QLatin1Char('\n') + SystemErrorText(error);
    if (!note.isEmpty()) text += QLatin1Char('\n') + note;
    ShowMessage(text, Msg::Ok | Msg::IconError);
}
