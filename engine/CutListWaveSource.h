// engine/CutListWaveSource.h — the document's fast-edit cut list (ICutListSource) as the source
// a buffer reads: the edited stream of the recording, in the recording's format. The cut list
// is the document's and outlives this view of it.
#pragma once
#include "CutListSource.h"
#include "WaveSource.h"

class CCutListWaveSource final : public IWaveSource {
public:
    CCutListWaveSource(ICutListSource& cutList, const WAVEFORMATEX& format);

    // IWaveSource
    WAVEFORMATEX Format() const override { return m_format; }
    uint32_t DataLength() const override;
    int Read(void* dst, int byteCount) override;
    int64_t Seek(int64_t offset, int origin) override;
    int64_t Position() const override;
    int FileType() const override;

private:
    ICutListSource& m_cutList;
    WAVEFORMATEX m_format;
};
