// bench/JournalBench.cpp — the journal of kept editing sessions read as every start reads it:
// a journal of 1,000 and of 33,000 sessions (years of sessions kept), each entry a path of the
// usual length, one in a hundred written twice.
#include "document/KeptSessions.h"

#include <benchmark/benchmark.h>
#include <QByteArray>
#include <QList>

namespace {

QByteArray JournalOf(int sessions)
{
    QList<QByteArray> entries;
    for (int i = 0; i < sessions; ++i)
        entries << "/home/user/Music/recordings/2026/take " + QByteArray::number(i) + ".ses";
    QByteArray text = SessionJournalText(entries);
    for (int i = 0; i < sessions; i += 100) text += entries[i] + '\0';
    return text;
}

void BM_ReadSessionJournal(benchmark::State& state)
{
    const QByteArray text = JournalOf(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ParseSessionJournal(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadSessionJournal)->Arg(1000)->Arg(33000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
