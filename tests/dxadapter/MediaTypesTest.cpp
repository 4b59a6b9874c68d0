// tests/dxadapter/MediaTypesTest.cpp — audio media types from wave formats, the holder's
// comparisons, the app pins' acceptance test and offered type, and that nothing is left alive.
#include "dxadapter/MediaTypes.h"
#include "dxadapter/StdStreamingParams.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A wave format record followed by room for an extensible tail.
struct FormatBytes {
    ComWaveFormat format;
    uint8_t tail[22] = {};
};

FormatBytes Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t cbSize)
{
    FormatBytes f;
    f.format.wFormatTag = tag;
    f.format.nChannels = channels;
    f.format.nSamplesPerSec = rate;
    f.format.wBitsPerSample = bits;
    f.format.nBlockAlign = uint16_t(channels * bits / 8);
    f.format.nAvgBytesPerSec = f.format.nBlockAlign * rate;
    f.format.cbSize = cbSize;
    return f;
}

ComPtr<IMediaType> Hold(AM_MEDIA_TYPE* type)
{
    return ComPtr<IMediaType>::Adopt(CreateMediaTypeHolder(type, false));
}

ComPtr<IStreamingParams> Params(int tag, int rate, int bits, int channels)
{
    return ComPtr<IStreamingParams>::Adopt(
        TStdStreamingParams::Create(tag, rate, bits, channels, 32768));
}

const ComWaveFormat& BlockOf(IMediaType* holder)
{
    return *reinterpret_cast<const ComWaveFormat*>(holder->MediaType()->pbFormat);
}

}  // namespace

TEST(MediaTypes, AudioTypesFromWaveFormats)
{
    const int before = LiveComObjects();
    {
        FormatBytes pcm = Format(1, 2, 44100, 16, 22);
        auto holder = Hold(CreateAudioMediaType(&pcm.format, true));
        const AM_MEDIA_TYPE* t = holder->MediaType();
        EXPECT_EQ(t->majortype, MEDIATYPE_Audio);
        EXPECT_EQ(t->subtype, MEDIASUBTYPE_PCM);
        EXPECT_EQ(t->formattype, FORMAT_WaveFormatEx);
        EXPECT_EQ(t->cbFormat, 18u);
        EXPECT_EQ(BlockOf(holder.Get()).cbSize, 0);  // the copy's extra size is cleared for PCM
        EXPECT_EQ(t->lSampleSize, 4u);
        EXPECT_TRUE(FromComBool(t->bFixedSizeSamples));

        FormatBytes flt = Format(3, 2, 48000, 32, 0);
        auto floats = Hold(CreateAudioMediaType(&flt.format, true));
        EXPECT_EQ(floats->MediaType()->cbFormat, 18u);
        EXPECT_EQ(GuidToString(floats->MediaType()->subtype),
                  "{00000003-0000-0010-8000-00AA00389B71}");

        FormatBytes ext = Format(0xFFFE, 2, 44100, 24, 22);
        const GUID sub = MakeGuid("{00000003-0000-0010-8000-00AA00389B71}");
        std::memcpy(ext.tail + (kComSubFormatOffset - 18), &sub, sizeof sub);
        auto extensible = Hold(CreateAudioMediaType(&ext.format, true));
        EXPECT_EQ(extensible->MediaType()->subtype, sub);
        EXPECT_EQ(extensible->MediaType()->cbFormat, 40u);

        auto bare = Hold(CreateAudioMediaType(&pcm.format, false));
        EXPECT_EQ(bare->MediaType()->cbFormat, 0u);
        EXPECT_EQ(bare->MediaType()->pbFormat, nullptr);
    }
    EXPECT_EQ(LiveComObjects(), before);
}

TEST(MediaTypes, HolderComparisons)
{
    FormatBytes pcm = Format(1, 2, 44100, 16, 0);
    auto a = Hold(CreateAudioMediaType(&pcm.format, true));
    AM_MEDIA_TYPE* copy = CreateMediaType(a->MediaType());
    EXPECT_TRUE(a->IsEqual(copy));
    EXPECT_TRUE(a->MatchesPartial(copy));
    copy->pbFormat[4] ^= 1;  // another rate in the block
    EXPECT_FALSE(a->IsEqual(copy));
    EXPECT_FALSE(a->MatchesPartial(copy));

    AM_MEDIA_TYPE wildcard{};  // every identifier GUID_NULL
    EXPECT_TRUE(a->MatchesPartial(&wildcard));
    EXPECT_FALSE(a->IsEqual(&wildcard));
    wildcard.majortype = MEDIATYPE_Audio;
    EXPECT_TRUE(a->MatchesPartial(&wildcard));
    wildcard.subtype = MEDIASUBTYPE_IEEE_FLOAT;
    EXPECT_FALSE(a->MatchesPartial(&wildcard));
    DeleteMediaType(copy);

    EXPECT_TRUE(a->IsValid());
    EXPECT_FALSE(a->IsPartiallySpecified());
    a->Assign(&wildcard);
    EXPECT_FALSE(a->IsValid() && !a->IsPartiallySpecified());
    EXPECT_TRUE(a->IsPartiallySpecified());
    AM_MEDIA_TYPE* taken = a->Detach();
    EXPECT_EQ(a->MediaType(), nullptr);
    DeleteMediaType(taken);
}

TEST(MediaTypes, AcceptanceAgainstTheStreamingFormat)
{
    struct Case {
        const char* name;
        uint16_t tag, channels;
        uint32_t rate;
        uint16_t bits;
        HRESULT expected;
    };
    // clang-format off
    const Case cases[] = {
        {"same",            1, 2, 44100, 16, S_OK},
        {"other tag",       3, 2, 44100, 16, E_INVALIDARG},
        {"other channels",  1, 1, 44100, 16, E_INVALIDARG},
        {"other rate",      1, 2, 48000, 16, E_INVALIDARG},
        {"other bits",      1, 2, 44100, 24, E_INVALIDARG},
    };
    // clang-format on
    auto params = Params(1, 44100, 16, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormatBytes f = Format(c.tag, c.channels, c.rate, c.bits, 0);
        auto type = Hold(CreateAudioMediaType(&f.format, true));
        EXPECT_EQ(CheckMediaTypeAgainstParams(type.Get(), params.Get()), c.expected);
        EXPECT_EQ(CheckMediaTypeAgainstParams(type.Get(), nullptr), S_OK);
    }
    // A float type labelled PCM passes when its block matches.
    auto floats = Params(3, 44100, 32, 2);
    ComPtr<IMediaType> offered;
    ASSERT_EQ(MediaTypeFromParams(true, floats.Get(), offered.Receive()), S_OK);
    EXPECT_EQ(offered->MediaType()->subtype, MEDIASUBTYPE_PCM);
    EXPECT_EQ(offered->MediaType()->lSampleSize, 1u);
    EXPECT_EQ(BlockOf(offered.Get()).wFormatTag, 3);
    EXPECT_EQ(CheckMediaTypeAgainstParams(offered.Get(), floats.Get()), S_OK);

    // Not audio, or a block too short for the compared fields: refused, never read past.
    AM_MEDIA_TYPE* shortBlock = CreateMediaType(offered->MediaType());
    shortBlock->cbFormat = 8;
    auto truncated = Hold(shortBlock);
    EXPECT_EQ(CheckMediaTypeAgainstParams(truncated.Get(), floats.Get()), E_INVALIDARG);
    truncated->MediaType()->cbFormat = 18;  // the block really is 18 bytes long
    truncated->MediaType()->majortype = GUID_NULL;
    EXPECT_EQ(CheckMediaTypeAgainstParams(truncated.Get(), nullptr), E_INVALIDARG);
}

TEST(MediaTypes, TheOfferedTypeWorksOutBlockAlignAndByteRate)
{
    auto params = Params(1, 44100, 16, 2);
    ComPtr<IMediaType> offered;
    ASSERT_EQ(MediaTypeFromParams(false, params.Get(), offered.Receive()), S_OK);
    const ComWaveFormat& f = BlockOf(offered.Get());
    EXPECT_EQ(f.nBlockAlign, 4);
    EXPECT_EQ(f.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(f.cbSize, 0);
    EXPECT_EQ(offered->MediaType()->subtype, MEDIASUBTYPE_PCM);
    EXPECT_EQ(MediaTypeFromParams(false, nullptr, offered.Receive()), E_UNEXPECTED);
}

TEST(MediaTypes, CopiesCountTheirReferenceAndFreeingReleasesIt)
{
    const int before = LiveComObjects();
    auto params = Params(1, 44100, 16, 2);  // any counted object will do as pUnk
    AM_MEDIA_TYPE* type = CreateMediaType(nullptr);
    type->pUnk = params.Get();
    params->AddRef();
    AM_MEDIA_TYPE* copy = CreateMediaType(type);
    EXPECT_EQ(copy->pUnk, params.Get());
    DeleteMediaType(type);
    DeleteMediaType(copy);
    DeleteMediaType(nullptr);
    params.Reset();
    EXPECT_EQ(LiveComObjects(), before);
}
