// engine/codecs/Id3CompressedFrames.h — an ID3v2 tag without the compressed frames that would
// inflate past what a tag's texts need. TagLib inflates a compressed frame whole, whatever size
// it declares, and keeps inflating it when its frame factory refuses the frame (it then keeps it
// as an unknown frame); deflate grows data about a thousandfold, so a 457 KB tag took 400 MiB.
// The frames are therefore walked here first, as TagLib walks them, and TagLib only ever sees a
// copy of the tag that holds none of those frames. Pure byte work: any thread.
#pragma once
#include <QByteArray>

#include <cstdint>
#include <vector>

class Id3CompressedFrames {
public:
    // Over one tag, the compressed frames kept inflate to kMaxInflatedBytes at most, both as
    // they declare it (the 4 bytes after the frame header) and as zlib inflates what TagLib would
    // hand it for each (a frame's data runs on to the end of the tag there). Texts need far less.
    static constexpr uint32_t kMaxInflatedBytes = 1024 * 1024;
    // What reading a tag's texts lets the compressed frames inflate to, together: far more than
    // the texts read keep (each is cut to Id3TagTexts::kMaxChars), so that a tag of many
    // compressed frames costs little memory and time.
    static constexpr uint32_t kMaxReadInflatedBytes = 64 * 1024;

    // tag: an ID3v2 tag as it lies in its file: the 10-byte header, then the bytes its size
    // claims (fewer when the file ends sooner). Walks its frames as TagLib would read them.
    // maxInflated: the cap (kMaxInflatedBytes, or kMaxReadInflatedBytes for reading only).
    explicit Id3CompressedFrames(const QByteArray& tag, uint32_t maxInflated = kMaxInflatedBytes);

    // The number of compressed frames past the cap, which the copy leaves out.
    int Refused() const { return int(m_drop.size()); }
    // Whether a frame really inflates past the cap (not just declares it): such a frame may hold
    // more than a crafted size, so a tag that holds one is not rewritten without it. Once one
    // frame is, every later compressed frame is refused without inflating it.
    bool TooLarge() const { return m_tooLarge; }

    // The tag to hand TagLib: the tag itself when nothing is refused; else a copy without the
    // refused frames (a version 2.3 tag that was unsynchronised comes back decoded, its flag
    // cleared), whose size field says its new size. Empty when the copy, walked again, still
    // refuses a frame (frames laid out so that taking some away changes how the rest read):
    // TagLib then gets no ID3v2 tag at all.
    QByteArray Copy() const;

private:
    struct Frame {
        uint32_t size = 0;  // after the 10-byte frame header
        bool compressed = false;
    };
    struct Span {
        qsizetype from = 0;
        qsizetype to = 0;
    };

    void Walk();
    bool FrameAt(qsizetype at, Frame& frame) const;
    uint32_t FrameSize(qsizetype at) const;
    bool Fits(qsizetype at, const Frame& frame);
    QByteArray InflaterInput(qsizetype at, const Frame& frame) const;
    QByteArray WithoutDropped() const;

    QByteArray m_tag;   // as given
    QByteArray m_body;  // what TagLib parses: after the header, decoded when unsynchronised
    uint32_t m_cap = kMaxInflatedBytes;  // bytes the kept compressed frames inflate to at most
    int m_version = 0;  // major version; 0 for a tag whose frames cannot be compressed
    bool m_decoded = false;
    uint64_t m_inflated = 0;  // by the frames looked at so far
    bool m_tooLarge = false;
    std::vector<Span> m_drop;  // in m_body
};
