// tests/support/NullSoundIO.h — a sound device that does nothing and succeeds, the base of the
// tests' recording devices (they override only the calls they watch). Header only: used by the
// test executables that link the engine.
#pragma once

#include "engine/SoundIO.h"

class NullSoundIO : public CSoundIO {
public:
    int InitOutput(QObject*) override { return 0; }
    int InitInput() override { return 0; }
    void NotifyStop() override {}
    void SetReInitOnPlay(bool) override {}
    int WriteBlock(CWaveBuffer*, bool) override { return 0; }
    QString GetErrorText(int) override { return {}; }
    int OpenInput(CWaveBuffer*) override { return 0; }
    int OpenOutput(CWaveBuffer*, int, int) override { return 0; }
    int TestInputFormat(const WAVEFORMATEX*) override { return 0; }
    uint32_t GetRecordedBytes() override { return 0; }
    uint32_t GetPlayPosition() override { return 0; }
    int PlayRange(uint32_t, uint32_t) override { return 0; }
    int StartBlockOutput(uint32_t, uint32_t) override { return 0; }
    int StopOutput() override { return 0; }
    int Pause() override { return 0; }
    void Resume() override {}
    void SkipBack() override {}
    void SkipForward() override {}
    void SeekPermille(int) override {}
    void SetPan(int) override {}
    void SetSpeed(int) override {}
    int StartInput() override { return 0; }
    int StopInput() override { return 0; }
    void SetReverse(bool) override {}
};
