// document/DisplayReader.cpp — the pane's own reader of its wave, or the document's buffer in
// fast edit.
#include "DisplayReader.h"

#include "engine/WaveBuffer.h"

#include <algorithm>

namespace {
// Opens either a private buffer on the wave's file or, with a cut list, the shown buffer itself,
// and sends Seek and Read to whichever opened; until Open succeeds, Seek fails and Read returns 0.
constexpr int kReaderBlock = 4096;
}

CDisplayReader::CDisplayReader(CWaveBuffer& shown) : m_shown(shown) {}

CDisplayReader::~CDisplayReader()
{
    // This also closes the shown buffer when Open chose it.
    if (m_reader) m_reader->Close();
}

int CDisplayReader::Open()
{
    if (m_shown.Edits().UsesCutList()) {
        const int result = m_shown.Reopen(true);
        if (result == 0) m_reader = &m_shown;
        return result;
    }
    m_own = std::make_unique<CWaveBuffer>(kReaderBlock, kReaderBlock);
    const int result = m_own->OpenForRead(m_shown.GetFileName(), true);
    if (result == 0) m_reader = m_own.get();
    return result;
}

bool CDisplayReader::Seek(uint32_t position)
{
    return m_reader && m_reader->Seek(position, 0) >= 0;
}

int CDisplayReader::Read(int32_t* out, int count)
{
    if (!m_reader) return 0;
    const int bytes = m_reader->ReadSamplesTo(out, count);  // answers in bytes
    // At 2 bytes per sample, 8192 bytes are 4096 samples.
    return bytes <= 0 ? 0 : bytes / std::max(m_reader->GetBytesPerSample(), 1);
}
