// engine/WaveUtilsErrors.cpp — CWaveUtils::ReportError: a wave engine result code becomes the
// string-table message of its kind, with the file name in place of "%1".
#include "WaveUtils.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringTable.h"

#include <cstring>

namespace {

struct ErrorText {
    unsigned code;
    int stringId;
};

// clang-format off
constexpr ErrorText kErrorTexts[] = {
    {kWaveErrWrite,            32815},
    {kWaveErrRead,             32816},
    {kWaveErrSeek,             32819},
    {kWaveErrFileType,         32834},
    {kWaveErrDrmProtected,     141},
    {kWaveErrInternal,         9},
    {kWaveErrMemory,           118},
    {kWaveErrOpen,             140},
    {kWaveErrFormat,           116},
    {kWaveErrUnsupportedType,  32786},
    {kWaveErrResolution,       188},
    {kWaveErrCannotWrite,      190},
    {kWaveErrCannotSeek,       32927},
    {kWaveErrPrepareBuffers,   436},
    {kWaveErrAddBuffers,       438},
    {kWaveErrCannotRead,       123},
    {kWaveErrAccessDenied,     263},
    {kWaveErrSharingViolation, 264},
    {kWaveErrPermissionDenied, 61903},
    {kWaveErrNotFound,         61904},
};
// clang-format on

// "ERROR: Could not open the specified file. ..." for any code the table lacks.
constexpr int kIdUnknownError = 117;

}  // namespace

int CWaveUtils::ErrorStringId(unsigned code)
{
    if (code == kWaveOk) return 0;
    for (const ErrorText& row : kErrorTexts)
        if (row.code == code) return row.stringId;
    return kIdUnknownError;
}

unsigned CWaveUtils::ReportError(unsigned code, const QString& fileName) const
{
    if (code == kWaveOk) return code;
    const QString text = LoadStringId(ErrorStringId(code));
    ShowMessage(fileName.isEmpty() ? text : FormatString1(text, fileName),
                Msg::Ok | Msg::IconError);
    return code;
}

void CWaveUtils::ReportWriteFailure(const QString& fileName, int error, const QString& note) const
{
    const QString base = LoadStringId(ErrorStringId(kWaveErrWrite));
    QString text = fileName.isEmpty() ? base : FormatString1(base, fileName);
    if (error != 0) text += QLatin1Char('\n') + QString::fromLocal8Bit(std::strerror(error));
    if (!note.isEmpty()) text += QLatin1Char('\n') + note;
    ShowMessage(text, Msg::Ok | Msg::IconError);
}
