// devices/CaptureTake.cpp — the steps of a captured block that both sound devices share.
#include "CaptureTake.h"

#include "SoundTransport.h"
#include "engine/WaveBuffer.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

bool CaptureTake::Wanted(CSoundTransport& transport, bool live)
{
    if (!live) return transport.CheckRecordTrigger();
    transport.CheckRecordTrigger();
    return transport.IsInputRecordingOpen();
}

void CaptureTake::Pass(CSoundTransport& transport, CWaveBuffer& capture, const uint8_t* bytes,
                       int count, bool live)
{
    if (live) capture.PushLiveInput(bytes, count);
    if (m_written.load() > m_partBytes.load()) {
        transport.StartNextRecordPart();  // the part's close writes its sizes
        Restart();
    }
}

bool CaptureTake::KeepHeader(CWaveBuffer& capture, bool wrote)
{
    if (m_sinceHeader == 0) return true;
    const uint64_t due = uint64_t(kHeaderSeconds) * capture.GetWaveFormat().nAvgBytesPerSec;
    if (wrote && m_sinceHeader < due) return true;
    m_sinceHeader = 0;
    return capture.WriteSizesSoFar() == 0;
}

void CaptureTake::ReportWriteFailure(CSoundTransport& transport)
{
    ShowMessage(LoadStringId(kStringCaptureNotSaved), Msg::Ok | Msg::IconError);
    transport.CaptureFailed();
}

void CaptureTake::Close(CWaveBuffer* capture)
{
    if (!capture) return;
    capture->CloseChunks(riff::kDirty);
    capture->Close();
}
