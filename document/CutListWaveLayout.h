// document/CutListWaveLayout.h — the chunks of a recording around its data, which a render of
// the edited stream keeps: everything before the data (the header's own form, extensible or
// plain, with fact, LIST and any other chunk) and everything after it (LIST/INFO, cue ...).
// The render writes the head with its RIFF, data and fact sizes set for the new data, the
// stream, and the tail with every cue point moved to where its audio went. A recording whose
// chunks cannot be read gets a plain header made from its format and no tail.
#pragma once
#include "engine/WaveFormat.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class QFile;

class CutListWaveLayout {
public:
    // Reads the recording's chunks; a file that is no readable RIFF wave, or whose chunks
    // around the data are larger than a wave's sane header, leaves the plain layout of format.
    void Read(const QString& recording, const WAVEFORMATEX& format);

    // The bytes before the data for `dataBytes` bytes of data, `tailBytes` after them.
    QByteArray Head(uint32_t dataBytes, uint32_t tailBytes) const;
    // The bytes after the data (each cue point's frame passed through moveFrame).
    QByteArray Tail(const std::function<uint32_t(uint32_t)>& moveFrame) const;
    // The whole file's size for `dataBytes` bytes of data; -1 past what RIFF can hold.
    int64_t FileBytes(uint32_t dataBytes) const;

private:
    void Plain(const WAVEFORMATEX& format);
    bool ReadChunks(QFile& file);

    QByteArray m_head;  // up to the first byte of the data, data chunk header included
    QByteArray m_tail;  // from the end of the data and its pad byte to the end of the file
    int m_factAt = -1;  // offset in the head of the fact chunk's sample count, -1 when none
    uint16_t m_blockAlign = 1;
};
