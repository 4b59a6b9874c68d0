// engine/PeakStreamBuilder.cpp — CPeakStreamBuilder: a peak build fed by the writer.
#include "PeakStreamBuilder.h"

#include "PeakBlockScanner.h"
#include "PeakFileFormat.h"
#include "PeakSink.h"

CPeakStreamBuilder::CPeakStreamBuilder() = default;

CPeakStreamBuilder::~CPeakStreamBuilder()
{
    Abandon();
}

bool CPeakStreamBuilder::Begin(const QString& peakName, const WAVEFORMATEX& format,
                               const WAVEMARKER* markers, int markerCount)
{
    Abandon();
    auto sink = std::make_unique<CPeakSink>();
    if (!sink->Allocate() || !sink->Open(peakName, false, CPeakSink::Replace::Unsynced))
        return false;
    m_header = peakfile::EncodeHeader(markers, markerCount);
    sink->WriteAt(0, m_header);
    m_scanner = std::make_unique<CPeakBlockScanner>(format, peakfile::kFramesPerPeak, *sink,
                                                    false);  // a peak file holds no RMS
    m_sink = std::move(sink);
    return true;
}

void CPeakStreamBuilder::Add(const void* bytes, size_t count)
{
    if (m_scanner) m_scanner->Bytes(bytes, count);
}

void CPeakStreamBuilder::AddKnownBlocks(const int16_t* values, size_t blocks,
                                        const void* lastFrame)
{
    if (m_scanner) m_scanner->KnownBlocks(values, blocks, lastFrame);
}

bool CPeakStreamBuilder::AtBlockStart() const
{
    return m_scanner && m_scanner->AtBlockStart();
}

bool CPeakStreamBuilder::Commit()
{
    if (!m_sink) return false;
    m_scanner->Finish();
    m_sink->Flush();
    // Written again last, so that the file's time follows the wave's.
    m_sink->WriteAt(0, m_header);
    const bool stored = m_sink->Finish();
    m_scanner.reset();
    m_sink.reset();
    return stored;
}

void CPeakStreamBuilder::Abandon()
{
    m_scanner.reset();  // refers to the sink
    m_sink.reset();     // a new file not finished is removed
}
