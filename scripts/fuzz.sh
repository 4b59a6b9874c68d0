#!/usr/bin/env bash
# Builds the fuzz targets (build/fuzz, clang), writes their seed corpus and runs each target for
# SECONDS seconds (default 10): scripts/fuzz.sh [SECONDS] [TARGET...]
# With FUZZ_RUNS set, each target instead replays its whole corpus and then tries that many new
# inputs from a fixed random seed, bounded by the inputs and the per-input TIMEOUT only (SECONDS
# is then unused: a total-time cap cut the series short on a busy machine), so that a gate gives
# the same answer on every machine; without it the search is new on every run, which is what
# looking for new faults wants.
# A failing property, a sanitizer report, a leak or an input that takes longer than TIMEOUT
# seconds (default 5: several times the slowest kept input under the sanitizers) stops that
# target and fails the script; the input that broke it is left in build/fuzz/crashes/. Such an
# input, once fixed, goes into fuzz/corpus/<target>/ with a test of its own. Leaks inside a
# library the program does not own are named in tests/lsan.supp, as for the tests (and for the
# data-disc session import in fuzz/libisofs-leaks.supp: see there).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(fuzz_wav_read fuzz_wav_write_cut fuzz_peak_file fuzz_ini_file fuzz_riff fuzz_aiff_read fuzz_compressed_wave
                                  fuzz_mpeg_read fuzz_xml_doc fuzz_tune_db_load fuzz_playlist_import
                                  fuzz_chain_stream fuzz_batch_file fuzz_preset_archive fuzz_session_file fuzz_cut_list_layout
                                  fuzz_ez_project_load fuzz_id3_tag fuzz_hand_over_request
                                  fuzz_cddb_reply fuzz_data_session_import
                                  fuzz_media_read fuzz_spt_trace fuzz_library_drag fuzz_wma_attributes
                                  fuzz_wma_read fuzz_xml_save
                                  fuzz_settings_file fuzz_command_line fuzz_cddb_http fuzz_preset_set
                                  fuzz_session_journal fuzz_temp_record)
scripts/configure.sh fuzz
cmake --build build/fuzz -j "$(nproc)" --target fuzzers
out=$PWD/build/fuzz
rm -rf "$out/corpus"
"$out/fuzz/fuzz_make_seeds" "$out/corpus"
# Inputs kept from longer runs by hand (minimised corpora and what broke a target once) start
# every run deeper than the made seeds alone.
for kept in fuzz/corpus/*/; do
    [[ -d $kept ]] || continue
    mkdir -p "$out/corpus/$(basename "$kept")"
    cp "$kept"* "$out/corpus/$(basename "$kept")/"
done
mkdir -p "$out/crashes"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
timeout=${TIMEOUT:-5}
status=0
for t in "${targets[@]}"; do
    mkdir -p "$out/corpus/$t"
    # libFuzzer counts the replay of the corpus among its runs: the new inputs come on top.
    if [[ -n "${FUZZ_RUNS:-}" ]]; then
        kept=$(find "$out/corpus/$t" -type f | wc -l)
        bounds=(-runs=$((kept + FUZZ_RUNS)) -seed=1)
        echo "fuzzing $t (its corpus and $FUZZ_RUNS new inputs)"
    else
        bounds=(-max_total_time="$seconds")
        echo "fuzzing $t (${seconds}s)"
    fi
    # libisofs's own leaks are hidden by the library's frame as the one that allocated, which an
    # allocation stack cut to its allocating frame shows (fuzz/libisofs-leaks.supp says why).
    asan=$ASAN_OPTIONS lsan=$LSAN_OPTIONS
    if [[ $t == fuzz_data_session_import ]]; then
        cat tests/lsan.supp fuzz/libisofs-leaks.supp > "$out/$t.supp"
        asan+=:malloc_context_size=2
        lsan=suppressions=$out/$t.supp:print_suppressions=0
    fi
    if ! ASAN_OPTIONS=$asan LSAN_OPTIONS=$lsan "$out/fuzz/$t" "${bounds[@]}" \
            -timeout="$timeout" -rss_limit_mb=4096 \
            -artifact_prefix="$out/crashes/$t-" -print_final_stats=0 "$out/corpus/$t" \
            > "$out/$t.log" 2>&1; then
        echo "FAILED: $t (log: $out/$t.log)"; tail -30 "$out/$t.log"; status=1
    fi
done
exit $status
