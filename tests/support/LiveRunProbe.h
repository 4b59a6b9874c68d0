// tests/support/LiveRunProbe.h — what the live-run tests share: the halving probe filter that,
// after a given number of blocks, posts the stop the test chose (posted, so that it arrives
// through the run's own event dispatch as a click does), the 16-bit PCM such a run
// writes for a 16-bit input, and the check that each block a run made is one run of its
// source. Header only: for the test executables that link the filter framework.
#pragma once
#include "HalfProbeFilter.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>

#include <cstring>
#include <functional>

class CLiveHalfFilter final : public CHalfProbeFilter {
public:
    CLiveHalfFilter(int stopAfterBlocks, std::function<void()> stop)
    {
        if (!stop) return;
        onProcess = [stopAfterBlocks, stop = std::move(stop)](int block) {
            if (block + 1 == stopAfterBlocks)
                QMetaObject::invokeMethod(QCoreApplication::instance(), stop, Qt::QueuedConnection);
        };
    }
};

// 16-bit little-endian samples as the halving filter writes them: the internal sample (v << 8)
// halved and converted back, which is v >> 1.
inline QByteArray HalvedPcm16(const QByteArray& in)
{
    QByteArray out(in.size() & ~1, '\0');
    for (int i = 0; i + 1 < in.size(); i += 2) {
        int16_t v = 0;
        std::memcpy(&v, in.constData() + i, 2);
        const int16_t half = int16_t(v >> 1);
        std::memcpy(out.data() + i, &half, 2);
    }
    return out;
}

// ALSA's file plug-in delivers its input faster than real time (and silence past the end of its
// file), so the live queue drops its oldest frames while a run's reader catches up: each block
// of `made` must be found in `source` at a frame boundary after the previous block.
inline void ExpectLiveBlocksInOrder(const QByteArray& made, const QByteArray& source,
                                    int blockBytes, int frameBytes)
{
    qsizetype from = 0;
    for (qsizetype at = 0; at < made.size(); at += blockBytes) {
        const QByteArray block = made.mid(at, blockBytes);
        qsizetype found = source.indexOf(block, from);
        while (found >= 0 && found % frameBytes != 0) found = source.indexOf(block, found + 1);
        ASSERT_GE(found, 0) << "block " << at / blockBytes << " is no run of the input";
        from = found + block.size();
    }
}
