// filters/framework/OvFilter.h — COvFilter, the base of every DSP filter: its type id, section
// and title, eleven generic integer parameters, the bypass, keep-residue and per-channel flags,
// the binding to its dialog, its presets (it is its own CSaveParms store, key "Set") and the
// Begin/Process/End contract by which the block loop runs it over a range of samples.
//
// The run contract, kept by every filter:
//  1. Before a run the caller sets the parameters (SetParams or a preset), bypass and keep-residue
//     (the dialog's check boxes), SetChannelFlags(g_bLeftOnly, g_bRightOnly) and SetRunning(true).
//     The block loop saves the chain-owned flag, clears it for the run and restores it after,
//     and hands the filter what the run works on (SetRunContext: range, channel mode, selective
//     filtering, the source's reading position); a filter asks RunContext(), never the
//     program-wide run state.
//  2. Begin(input, output) reads the input's format, resets state, derives coefficients, sizes
//     work arrays; nonzero on success. A filter whose Begin fails shows its own message and
//     returns 0; the run then ends: End is called (it copes with a Begin that failed halfway)
//     and Process is never called on a filter that did not begin.
//  3. After Begin the caller reads GetHistoryLength, GetLookahead and PrimeWithSilence; a value
//     that depends on the parameters is final once Begin has returned.
//  4. Process(input, output) runs once per block: it reads the block's interleaved samples (left
//     then right), up to the history before the block start and the look-ahead after its end,
//     and writes results in order with CWaveBuffer::WriteSample. It returns 0 to stop the run
//     (a write failed, or g_bAbort was seen), else nonzero. Output length may differ from input.
//  5. End(input, output) runs once after the last block (also after a stop): writes the delayed
//     tail, frees what Begin took; nonzero when done.
//  6. Per sample: OutputSample applies bypass, left-only/right-only and keep-residue and
//     truncates toward zero; WriteSample clips to 24 bits.
//
// Parameters take effect at block boundaries: SetParams and LoadPreset set m_bChanged, and the
// filter derives its working values at its next Process (or in Begin), then clears it.
// Preset results: LoadPreset and its variants return 0 when loaded and 1 when not; SavePreset,
// SavePresetAs, SaveDefaultPreset and DeletePreset return 1 when done and 0 when not.
// GUI thread only.
#pragma once
#include "FilterRunContext.h"
#include "SaveParms.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

class CWaveBuffer;
class IFilterDialogLink;

class COvFilter : public CSaveParms {
public:
    static constexpr int kParamCount = 11;
    using FilterParams = std::array<int32_t, kParamCount>;

    // The channel of a sample, for OutputSample.
    enum SampleChannel : int { kMonoChannel = -1, kLeftChannel = 0, kRightChannel = 1 };

    COvFilter();
    ~COvFilter() override;  // a chain-owned filter destroys its dialog's open window
    COvFilter(const COvFilter&) = delete;
    COvFilter& operator=(const COvFilter&) = delete;

    // Dialog binding: the link is not owned. Binding also hands this filter to the dialog. A
    // dialog that goes away while its filter lives unbinds itself first (SetDialog(nullptr)).
    virtual void SetDialog(IFilterDialogLink* dialog);
    IFilterDialogLink* GetDialog() const { return m_pDialog; }

    // Samples the block loop keeps ahead of each block (history) and reads beyond its end.
    virtual int GetHistoryLength() { return 0; }
    virtual int GetLookahead() { return 0; }
    // Nonzero: the history ahead of the first block is zeros, not the samples before the range.
    virtual int PrimeWithSilence() { return 0; }

    // Curve data of the equalisers, punch and crunch and the polynomial: up to four arrays and a
    // count (in for SetCurves; GetCurves stores it when count is not null). The base ignores both.
    virtual void SetCurves(const double* a, const double* b, const double* c, const double* d,
                           int count);
    virtual void GetCurves(double* a, double* b, double* c, double* d, int* count);

    // Presets of the eleven parameters under the key "Set"; filters with more data override
    // SavePreset and LoadPreset. The combo operations go through these two.
    using CSaveParms::DeletePreset;                 // the combo's delete, with its questions
    virtual int DeletePreset(const QString& name);  // empty name: 0; else deletes the file: 1
    virtual int SavePresetAs(IPresetList& combo);   // asks a name, then SavePreset
    virtual int SavePreset(const QString& name);
    virtual int LoadSelectedPreset(IPresetList& combo);
    virtual int LoadPreset(const QString& name);  // leading values only when "Set" is short
    virtual int LoadDefaultPreset(IPresetList& combo);
    virtual int SaveDefaultPreset(IPresetList& combo);

    // Flags set before a run.
    virtual void SetBypass(bool bypass) { m_bBypass = bypass; }
    virtual void SetChannelFlags(bool leftOnly, bool rightOnly);
    // Filters that cannot output their residue override this to keep the flag clear.
    virtual void SetKeepResidue(bool keepResidue) { m_bKeepResidue = keepResidue; }
    // What the next run works on; set by the block loop before Begin (composites pass it on to
    // their stages).
    virtual void SetRunContext(const FilterRunContext& run) { m_run = run; }
    const FilterRunContext& RunContext() const { return m_run; }

    // The run (contract above).
    virtual int Begin(CWaveBuffer& input, CWaveBuffer& output) = 0;
    virtual int End(CWaveBuffer& input, CWaveBuffer& output) = 0;
    virtual int Process(CWaveBuffer& input, CWaveBuffer& output) = 0;

    // Stores the eleven parameters in order and marks the design stale; returns 0.
    virtual int SetParams(const FilterParams& params);
    FilterParams GetParams() const { return m_nParam; }

    int GetType() const { return m_nType; }
    QString GetSectionName() const { return m_strSection; }
    QString GetTitle() const { return m_strTitle; }
    void SetRunning(bool running) { m_bRunning = running; }
    bool IsChainOwned() const { return m_bChainOwned; }
    void SetChainOwned(bool chainOwned) { m_bChainOwned = chainOwned; }

    // Where the presets of an inner filter go (composites, multi-filter): SetSectionName sets
    // the INI section and the folder (m_strSection stays), SetPresetFolder the folder only,
    // ResetPresetFolder sets the folder back to the section.
    void SetSectionName(const QString& name) { SetParmsName(name); }
    void SetPresetFolder(const QString& name) { SetFolderName(name); }
    void ResetPresetFolder() { ResetFolderName(); }

    // The channel of the sample at an interleaved index of a block with that channel count.
    static int ChannelOfSample(std::ptrdiff_t index, int channels)
    {
        return channels < 2 ? kMonoChannel : int(index % 2);
    }

protected:
    // A floating-point result truncated toward zero, held inside the int32 range (NaN gives 0).
    static int64_t TruncateToInt32Range(double value)
    {
        constexpr double kMax = double(std::numeric_limits<int32_t>::max());
        constexpr double kMin = double(std::numeric_limits<int32_t>::min());
        if (std::isnan(value)) return 0;
        return int64_t(std::trunc(std::clamp(value, kMin, kMax)));
    }
    static int32_t SaturateInt32(int64_t value)
    {
        return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max()));
    }

    // The sample to write for one input sample and the filter's result for it: the input when
    // bypassed or when the channel is not processed (a right sample with left-only, a left
    // sample with right-only; mono ignores both flags), input minus the truncated result with
    // keep-residue, else the result truncated toward zero. Saturates at the int32 range (NaN
    // gives 0); clipping to 24 bits is left to CWaveBuffer::WriteSample.
    // Inline: it runs once per output sample.
    int32_t OutputSample(int32_t input, double filtered, int channel) const
    {
        const bool channelSkipped =
            (channel == kRightChannel && m_bLeftOnly) || (channel == kLeftChannel && m_bRightOnly);
        if (m_bBypass || channelSkipped) return input;
        const int64_t result = TruncateToInt32Range(filtered);
        return SaturateInt32(m_bKeepResidue ? int64_t(input) - result : result);
    }

    // Constructor of a concrete filter: type id, section and title, preset section := section.
    void SetIdentity(int type, const QString& section, const QString& title);

    IFilterDialogLink* m_pDialog = nullptr;  // bound dialog, not owned
    int m_nType = 0;                         // filter type id
    FilterParams m_nParam{};                 // the eleven generic parameters (scaled integers)
    bool m_bChanged = false;                 // parameters changed since the last derivation
    bool m_bBypass = false;                  // pass the input through unchanged
    bool m_bKeepResidue = false;             // output input minus result
    QString m_strSection;                    // preset folder, INI and settings section
    QString m_strTitle;                      // display title
    bool m_bRunning = false;                 // running (in a chain: the node the dialog shows)
    bool m_bLeftOnly = false;                // process left only; right passes through
    bool m_bRightOnly = false;               // process right only; left passes through
    bool m_bChainOwned = false;              // owned by a chain or batch rather than its dialog
    FilterRunContext m_run;                  // what the current (or last) run works on
};
