// filters/composite/CompositeFilter.h — the base of the one-click composites: a few ordinary
// filters, its stages, run one after another on every block, each stage's output block handed to
// the next through an in-memory stage buffer (output mode 0). Begin prepares the buffers and
// begins the stages in order; Process runs them in order; End drains the chain stage by stage
// (each stage's End, then every later stage's Process on what arrived). Any stage failing, in
// Process or in the drain, fails the composite.
//
// Left-only and right-only are kept by the composite itself: the skipped channel of the input
// is queued and put back in place of what the last stage wrote for it, so it comes out
// bit-identical whatever the stages do with it. The stage preset procedure stores a stage under
// the section "<its section>_<n>" of the composite's preset file.
#pragma once
#include "filters/clicks/ReportTimer.h"
#include "filters/framework/OvFilter.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CContNoiseFilter;
class CWaveBuffer;

class CCompositeFilter : public COvFilter {
public:
    ~CCompositeFilter() override;

    // COvFilter
    void SetBypass(bool bypass) override;  // the composite's flag and every stage's
    void SetRunContext(const FilterRunContext& run) override;  // the composite's and every stage's
    int GetHistoryLength() override { return m_history; }
    int GetLookahead() override { return m_lookahead; }
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

protected:
    // history and look-ahead before the first Begin; afterwards at least the first stage's.
    CCompositeFilter(int history, int lookahead);

    // A stage's setting derived from one of the composite's strengths, (offset + factor x
    // strength) / divisor, worked in 64 bits and held inside the int32 range: a strength far
    // outside its window's range (a preset, the command line) gives a value the stage clamps
    // instead of an overflow.
    static int32_t StageValue(int64_t offset, int64_t factor, int32_t strength, int64_t divisor = 1)
    {
        return SaturateInt32((offset + factor * strength) / divisor);
    }

    // Construction: a stage (owned; constructed with its own defaults), and a stage buffer of
    // that block and history length whose overlap is at least minOverlap.
    template <class Stage>
    Stage* AddStage()
    {
        auto stage = std::make_unique<Stage>();
        Stage* raw = stage.get();
        m_stages.push_back(std::move(stage));
        return raw;
    }
    void AddBuffer(int blockLength, int historyLength, int minOverlap = 0);

    // The stages of this run in processing order (all stages unless overridden); buffer i lies
    // between stage i and stage i + 1.
    virtual std::vector<COvFilter*> Pipeline() const;
    // After every Process of the chain (the dialog reports of the composites).
    virtual void AfterBlock() {}

    // The stage procedure: the stage's section becomes "<section>_<number>" inside the
    // composite's preset file (folder and prefix of the composite), then its own SavePreset or
    // LoadPreset runs, then its section and folder are set back. The stage's result.
    int SaveStage(COvFilter& stage, int number, const QString& name);
    int LoadStage(COvFilter& stage, int number, const QString& name);
    // A noise stage that holds no noise print starts from zero thresholds, which its automatic
    // modes build up from the signal (and with which a gating mode passes the signal).
    static void StartWithoutNoisePrint(CContNoiseFilter& stage);

    std::vector<std::unique_ptr<COvFilter>> m_stages;  // owned, in construction order
    CReportTimer m_dwLastReport;                       // the last dialog report

private:
    struct StageBuffer {
        std::unique_ptr<CWaveBuffer> buffer;
        int minOverlap = 0;
    };
    template <class Act>
    int WithStage(COvFilter& stage, int number, Act act);
    void PrepareBuffer(CWaveBuffer& buffer, const CWaveBuffer& input);
    void SettleOverlaps();
    CWaveBuffer& InputOf(std::size_t stage, CWaveBuffer& input);
    CWaveBuffer& OutputOf(std::size_t stage, CWaveBuffer& output);
    bool RunStage(std::size_t stage, CWaveBuffer& input, CWaveBuffer& output);
    bool ForwardTail(CWaveBuffer& output);
    void QueueSkippedChannel(const CWaveBuffer& input);

    int m_history, m_lookahead;
    const int m_baseHistory, m_baseLookahead;
    std::vector<StageBuffer> m_buffers;
    std::vector<COvFilter*> m_pipeline;  // this run's stages
    std::size_t m_begun = 0;             // stages of the pipeline whose Begin succeeded
    bool m_failed = false;               // a stage failed in this run
    // Left-only / right-only: the last stage writes here and the skipped channel is replaced.
    std::unique_ptr<CWaveBuffer> m_tail;
    bool m_keepChannel = false;
    int64_t m_forwarded = 0;    // samples passed on from the tail
    std::deque<int32_t> m_dry;  // the skipped channel's input, in order
};
