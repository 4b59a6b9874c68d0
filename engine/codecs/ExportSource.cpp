// engine/codecs/ExportSource.cpp — the opening step every export from a wave file shares.
#include "WaveBufferCodecs.h"

#include "RateConversion.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

// Refuses an export onto its own source with a message, then opens the source for reading and
// reports a failed open, so a caller reads from buffer only after true and need not report a false
// result again.
bool codecs::OpenExportSource(CWaveBuffer& buffer, const QString& source,
                              const QString& destination)
{
    if (CFormatConversion::SameFile(source, destination)) {
        ShowMessageId(kStringSameAsSource, Msg::Ok | Msg::IconError);
        return false;
    }
    if (const int opened = buffer.OpenForRead(source, true); opened != kWaveOk) {
        CWaveUtils().ReportError(unsigned(opened), source);
        return false;
    }
    return true;
}
