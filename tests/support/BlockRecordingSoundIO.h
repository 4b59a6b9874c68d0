// tests/support/BlockRecordingSoundIO.h — a sound device that keeps every block handed to it
// for block playback (previews). Like the real device it ends the playback (the transport's
// Stop, queued on the GUI thread) once the block marked as the stream's last has been played,
// and never before: without that block it plays on until the user stops. Header only: used by
// the test executables that link the engine.
#pragma once

#include "NullSoundIO.h"

#include "engine/WaveBuffer.h"
#include "engine/WaveIO.h"

#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class BlockRecordingSoundIO final : public NullSoundIO {
public:
    std::vector<std::string> calls;
    std::vector<int32_t> played;  // internal samples of every block, in order
    int openOutputResult = 0;
    std::function<void()> onBlock;
    int finalBlocks = 0;
    bool endedByDevice = false;  // the device's own stop at the end of the stream has run
    uint32_t playedBytes = 0;    // the stream's bytes played: where the device says it is

    uint32_t GetPlayPosition() override { return playedBytes; }

    int InitOutput(QObject*) override { return Call("InitOutput"); }
    int WriteBlock(CWaveBuffer* block, bool final) override
    {
        played.insert(played.end(), block->GetBlockStart(), block->GetWritePointer());
        playedBytes += uint32_t(block->GetWritePointer() - block->GetBlockStart()) *
                       uint32_t(block->GetBytesPerSample());
        block->ResetWritePosition();
        if (onBlock) onBlock();
        if (final && ++finalBlocks)
            QTimer::singleShot(0, qApp, [this] {
                endedByDevice = true;
                CWaveIO::Transport().Stop();
            });
        return 0;
    }
    QString GetErrorText(int) override { return "device error"; }
    int OpenOutput(CWaveBuffer*, int blockMode, int) override
    {
        Call("OpenOutput(" + std::to_string(blockMode) + ")");
        return openOutputResult;
    }
    int StartBlockOutput(uint32_t start, uint32_t end) override
    {
        return Call("StartBlockOutput(" + std::to_string(start) + "," + std::to_string(end) + ")");
    }
    int StopOutput() override { return Call("StopOutput"); }

private:
    int Call(const std::string& name)
    {
        calls.push_back(name);
        return 0;
    }
};
