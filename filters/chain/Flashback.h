// filters/chain/Flashback.h — CFlashback, the live replay ring of the multi-filter's live run:
// the most recent live output, kept as 16-bit samples (the top 16 of the 24 program bits), so
// the user can skip back, forward again, and return to the live signal. The transport owns it
// (CTransportLinks::SetFlashback); the live output's block hand-over stores every full block in
// it and, while it replays, plays its block instead of the live one.
//
// Positions count samples of all channels. "Ahead" is what is stored and not yet replayed;
// "free" is the rest of the ring (the capacity minus ahead). While not replaying the ring keeps
// the newest audio, dropping its oldest; while replaying a block that would overwrite audio not
// yet replayed is refused. A skip back reaches no further than the audio stored. GUI thread.
#pragma once
#include "engine/TransportServices.h"
#include "engine/WaveBuffer.h"

#include <cstdint>
#include <vector>

class IBlockOutput;

class CFlashback final : public CFlashbackStore {
public:
    static constexpr int kDefaultSeconds = 300;

    // output: where replayed blocks go (the transport); blockLength: samples per replayed block.
    explicit CFlashback(IBlockOutput* output, int blockLength = 4096);

    // Takes the live buffer's format and makes an empty ring of channels x seconds x rate
    // samples; false (capacity 0) when it cannot be had.
    bool Init(const CWaveBuffer& live, double seconds);
    void Free();

    // CFlashbackStore
    bool Store(CWaveBuffer* block) override;  // the block's read..write samples
    bool IsActive() const override { return m_active; }
    bool PlayBlock() override;

    // Moves the replay position: back (samples < 1) at most over the stored audio behind it;
    // forward, ending the replay when fewer samples than asked are ahead.
    void Skip(int64_t samples);
    // Starts replaying at "now" when not replaying, then skips seconds of the live format.
    void SkipSeconds(double seconds);
    double GetDelaySeconds() const;  // ahead / (rate x channels)
    double GetFreeSeconds() const;   // free / (rate x channels)

    int64_t GetCapacity() const { return int64_t(m_ring.size()); }
    int64_t GetAhead() const { return m_ahead; }
    int64_t GetStored() const { return m_stored; }

private:
    void Put(int32_t sample);
    double SamplesPerSecond() const;

    IBlockOutput* m_output;
    CWaveBuffer m_playback;
    std::vector<int16_t> m_ring;
    bool m_active = false;
    int64_t m_read = 0, m_write = 0;  // ring slots
    int64_t m_ahead = 0;              // stored, not yet replayed
    int64_t m_stored = 0;             // valid samples in the ring, up to the capacity
};
