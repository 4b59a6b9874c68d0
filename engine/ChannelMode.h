// engine/ChannelMode.h — the channel modes of a filter run (carried by its request and handed to
// its filters in their run context): which channels the run reads and how many it writes. A file
// conversion's mode is the run's channel mode; every other run keeps the source's layout.
#pragma once

enum class ChannelMode : int {
    kBySource = -1,      // asked of the run driver only: kMonoToMono or kStereo by the source
    kMonoToMono = 0,     // mono source, mono output
    kMonoToStereo = 1,   // mono source copied into both channels
    kSum = 2,            // stereo source, L+R into mono
    kStereo = 3,         // stereo source, stereo output
    kLeftOnly = 4,       // stereo source, its left channel into mono
    kRightOnly = 5,      // stereo source, its right channel into mono
    kDifference = 6,     // stereo source, L-R into mono
    kNothing = 7,        // stereo source, nothing written
    kSumDifference = 8,  // stereo source, L+R and L-R
    kReverse = 9,        // stereo source, channels swapped
    kStereoLeft = 10,    // stereo source, its left channel into both
    kStereoRight = 11,   // stereo source, its right channel into both
};

// The mode that keeps a source of that many channels as it is.
constexpr ChannelMode ChannelModeForWidth(int channels)
{
    return channels == 2 ? ChannelMode::kStereo : ChannelMode::kMonoToMono;
}

// The mode a run over a source of that width goes with: kBySource becomes the source's own.
constexpr ChannelMode ResolveChannelMode(ChannelMode asked, int channels)
{
    return asked == ChannelMode::kBySource ? ChannelModeForWidth(channels) : asked;
}

// The modes that read a mono source (the others need a stereo one).
constexpr bool ReadsMono(ChannelMode mode)
{
    return mode == ChannelMode::kMonoToMono || mode == ChannelMode::kMonoToStereo;
}

// The modes whose output is stereo.
constexpr bool WritesStereo(ChannelMode mode)
{
    return mode == ChannelMode::kMonoToStereo || mode == ChannelMode::kStereo ||
           (mode >= ChannelMode::kSumDifference && mode <= ChannelMode::kStereoRight);
}

// The modes whose output has the source's channels in their places: such a run's result can
// stand in for the range it read.
constexpr bool KeepsLayout(ChannelMode mode)
{
    return mode == ChannelMode::kMonoToMono || mode == ChannelMode::kStereo;
}
