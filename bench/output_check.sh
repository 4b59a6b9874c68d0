#!/usr/bin/env bash
# bench/output_check.sh — a before/after check that the benchmark drivers write what they wrote
# before: every driver mode that writes an output runs once over small fixed inputs, and one
# "sha256  name" line per output is printed, sorted by name (to standard output, or to LIST).
# Run it on a tree before a change and after it and diff the two lists; a driver that fails is
# listed as "failed:exit=N  name", so a run that starts or stops failing shows in the diff too.
#
#   bench/output_check.sh [BUILD-TREE [LIST]]      (BUILD-TREE: build/release by default)
#   bench/output_check.sh | diff bench/output_check.expected -
#
# The inputs are generated here by sox, lame, ffmpeg and python3 with fixed parameters and seeds
# (sox -R: repeatable noise; -D: no dither, which is random), and are listed as well (input/...),
# so that a changed peer tool shows as a changed input rather than as a changed output of ours.
# Every driver runs with HOME, the XDG folders and TMPDIR in a work folder removed on exit: no
# setting of the user's is read or changed, and every scratch file stays in there.
# Not a timed test: the drivers' own timing lines are never compared.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=$(realpath -m "${1:-$root/build/release}")
list=${2:+$(realpath -m "$2")}
bin=$tree/bench

drivers=(filter_bench format_bench mpeg_bench spectrogram_bench fastedit_bench batch_bench
         extract_bench ladspa_bench restoration_bench spectral_bench tunedb_bench
         data_burn_bench)
missing=()
for d in "${drivers[@]}"; do [[ -x $bin/$d ]] || missing+=("$d"); done
if ((${#missing[@]})); then
    echo "output_check: not built in $tree: ${missing[*]}" >&2
    echo "  cmake --build $tree -j 2 --target ${missing[*]}" >&2
    exit 2
fi
for tool in sox lame ffmpeg python3 xorriso; do
    command -v "$tool" >/dev/null || { echo "output_check: $tool is needed" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT  # the image's folders extract read-only
in=$work/in      # the generated inputs
out=$work/out    # every output, by its listed name
log=$work/log    # the drivers' own messages, shown when a run fails
mkdir -p "$in" "$out" "$log" "$work/home" "$work/tmp" "$work/run"
chmod 700 "$work/run"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data \
       XDG_CACHE_HOME=$work/home/cache XDG_RUNTIME_DIR=$work/run TMPDIR=$work/tmp
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TZ=UTC
export LADSPA_PATH=${LADSPA_PATH:-/usr/lib/ladspa}
# A fixed modification time on every input and on the disc tree: nothing that a driver reads
# from a file's time changes from run to run.
stamp=200001010000

failures=()
# run NAME CMD...: one driver run; NAME is the output's listed name (for the failure line). Its
# messages go to the log; a failing run is listed and its messages are shown on stderr.
run() {
    local name=$1 status=0
    shift
    "$@" >"$log/run.out" 2>"$log/run.err" || status=$?
    if ((status != 0)); then
        failures+=("failed:exit=$status  $name")
        echo "output_check: $name: exit $status: $*" >&2
        sed 's/^/    /' "$log/run.err" >&2
    fi
    return 0
}
# run_to NAME CMD...: as run, for a driver whose output is what it prints: kept as out/NAME.
run_to() {
    local name=$1
    shift
    mkdir -p "$(dirname "$out/$name")"
    run "$name" "$@"
    cp "$log/run.out" "$out/$name"
}

# --- Inputs -----------------------------------------------------------------------------------
gen() { sox -R -D -n -r 44100 -c 2 -b 16 "$@"; }
secs=6
# Broadband material: formats, spectrogram, fast edit, plug-ins, batch.
gen "$in/in.wav" synth $secs pinknoise synth $secs sine mix 440 gain -12
# Music-like chords after a second of silence, the same with hiss (a noise print to sample in
# the lead-in), with hum at 50/100/150 Hz, and with clicks, hiss and 60 Hz hum together.
gen "$in/music.wav" synth $((secs - 1)) sine 220 sine 330 synth $((secs - 1)) sine amod 3 50 \
    synth $((secs - 1)) sine mix 440 gain -10 pad 1 0
gen "$in/hiss.wav" synth $secs whitenoise gain -36
gen "$in/hum.wav" synth $secs sine 50 gain -6 synth $secs sine mix 100 synth $secs sine mix 150 \
    gain -20
gen "$in/hum60.wav" synth $secs sine 60 gain -32
# One second of clicks at seeded random places, repeated (as tempo_clean_bench_compare.sh).
python3 "$(dirname "$0")/make_clicks.py" "$in/click1.raw"
sox -R -D -r 44100 -c 2 -b 16 -e signed "$in/click1.raw" "$in/clicks.wav" repeat $((secs - 1))
rm "$in/click1.raw"
mix() { sox -R -D -m "${@:2}" "$1"; }
mix "$in/noisy.wav" -v 1 "$in/music.wav" -v 1 "$in/hiss.wav"
mix "$in/hummy.wav" -v 1 "$in/music.wav" -v 1 "$in/hum.wav"
mix "$in/damaged.wav" -v 1 "$in/music.wav" -v 1 "$in/clicks.wav" -v 1 "$in/hiss.wav" \
    -v 1 "$in/hum60.wav"
# The music clipped at 0.4 of full scale, for the de-clipper (clipped at full scale, nothing it
# restores would fit into a 16-bit output).
sox -R -D "$in/music.wav" "$in/clipped.wav" gain 14 gain -8 2>/dev/null
# Compressed audio: MP3 at a constant rate, VBR, and mono MPEG-2 (22.05 kHz); WMA.
lame --quiet -b 128 "$in/in.wav" "$in/in.mp3"
lame --quiet -V 2 "$in/in.wav" "$in/vbr.mp3"
lame --quiet -m m --resample 22.05 -b 64 "$in/in.wav" "$in/mono22.mp3"
ff() { ffmpeg -nostdin -v error -y -threads 1 "$@"; }
ff -i "$in/in.wav" -c:a wmav2 -b:a 128k -fflags +bitexact -flags:a +bitexact "$in/in.wma"
# Small videos as extract_bench_compare.sh makes them: MPEG-2/MP2 and H.264/AAC. The encoders
# run on one thread (-threads 1 after the inputs; ff's, before them, holds only for decoding):
# left to themselves they take one per core, and both the MPEG-2 slices and x264's frame threads
# and lookahead change the stream with the number of cores.
video() {
    local file=$1
    shift
    ff -f lavfi -i "testsrc2=size=320x240:rate=25:duration=3" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=3" -ac 2 -threads 1 "$@" \
        -fflags +bitexact -flags:v +bitexact -flags:a +bitexact "$file"
}
video "$in/mpeg2.mpg" -c:v mpeg2video -b:v 2M -c:a mp2 -b:a 192k -f mpeg
video "$in/h264.ts" -c:v libx264 -preset veryfast -x264-params threads=1:lookahead-threads=1:sliced-threads=0 \
    -b:v 1M -c:a aac -b:a 128k -f mpegts
# A 30-band equaliser preset in the program's preset format (as eq_bench_compare.sh).
awk 'BEGIN { printf "[GraphicEQ30]\nAmp="
             for (i = 1; i <= 31; ++i) printf "%.6f,", exp(log(10) * (i % 7 - 3) / 20)
             printf "\n" }' >"$in/eq30.pst"
touch -t $stamp "$in"/*
# Listed now: drivers write peak files beside the inputs they read.
(cd "$in" && find . -type f -print0 | xargs -0 sha256sum | sed 's|  \./|  input/|') >"$work/inputs"

# --- filter_bench: every filter of the factory table ------------------------------------------
# Every type id the factory builds a filter for (the kBuild rows of its table), at its defaults
# over the damaged music; but 8, the continuous noise filter, which refuses to run without a
# noise print (it runs below with one sampled), and 45, the plug-in chain, which has no plug-in
# chosen here (ladspa_bench below runs the plug-in engine).
filter_types=(0 2 6 7 9 11 12 13 15 18 19 20 21 22 23 24 25 26 27 29 30 31 33 34 35 36 37 43 44
              46 47 49 50 51 53 54 55 57 58)
mkdir -p "$out/filter"
fb() { run "filter/$1" "$bin/filter_bench" "${@:2}"; }
for t in "${filter_types[@]}"; do
    name=$(printf '%02d-defaults.wav' "$t")
    fb "$name" "$t" - "$in/damaged.wav" "$out/filter/$name"
done
# The settings of the comparison and quality benchmarks, each on the material it is meant for,
# and settings for the filters whose defaults leave a recording as it is.
noise_params=20,500,100,8192,50,11,0,1,0,0,0
fb 08-noise-print.wav 8 - "$in/noisy.wav" "$out/filter/08-noise-print.wav" \
    --params $noise_params --noise 0.1 0.9
fb 08-noise-print-old-fft.wav 8 - "$in/noisy.wav" "$out/filter/08-noise-print-old-fft.wav" \
    --params $noise_params --noise 0.1 0.9 --old-fft
fb 12-highpass-120.wav 12 - "$in/hummy.wav" "$out/filter/12-highpass-120.wav" --params 1,120
fb 19-lowpass-5000.wav 19 - "$in/noisy.wav" "$out/filter/19-lowpass-5000.wav" --params 1,5000
fb 20-eq10.wav 20 - "$in/in.wav" "$out/filter/20-eq10.wav" --params 30,40,50,60,70,50,40,30,60,45,50
fb 22-harmonic-50.wav 22 - "$in/hummy.wav" "$out/filter/22-harmonic-50.wav" --params 500,40,3,1,1
fb 23-reverb.wav 23 - "$in/music.wav" "$out/filter/23-reverb.wav" --params 50,55,1,1,50,0,0,0,0,0,0
fb 25-dynamics.wav 25 - "$in/music.wav" "$out/filter/25-dynamics.wav" \
    --params -200,20,40,50,0,0,0,-700,10,0,4000
fb 35-stretch-1.25.wav 35 - "$in/music.wav" "$out/filter/35-stretch-1.25.wav" \
    --params 1250,0,500,0
fb 49-ezclean-60.wav 49 - "$in/damaged.wav" "$out/filter/49-ezclean-60.wav" --params 500,600,20,1
fb 51-eq30-preset.wav 51 "$in/eq30.pst" "$in/in.wav" "$out/filter/51-eq30-preset.wav"
fb 37-declip.wav 37 - "$in/clipped.wav" "$out/filter/37-declip.wav" --params 36,3,0,20
fb 47-dss.wav 47 - "$in/noisy.wav" "$out/filter/47-dss.wav" --params 10,0,1,3,50,30
fb 50-autohum-50.wav 50 - "$in/hummy.wav" "$out/filter/50-autohum-50.wav" --params 2
fb 29-blend.wav 29 - "$in/music.wav" "$out/filter/29-blend.wav" --params 50,50,1,200,0,1,1
fb 34-poly.wav 34 - "$in/music.wav" "$out/filter/34-poly.wav" --params 0,800,60,0,1000
fb 57-riaa-flat.wav 57 - "$in/music.wav" "$out/filter/57-riaa-flat.wav" \
    --params 1,0,-30,20,40,-20,30,1,0,1
fb 53-echo.wav 53 - "$in/music.wav" "$out/filter/53-echo.wav" \
    --params 3000,50,6000,30,50,20,0,0,0,0,0

# --- format_bench: rate conversion, MP3 encoding, MP3 decoding ---------------------------------
mkdir -p "$out/format"
for rate in 22050 48000; do
    run "format/rate-$rate.wav" "$bin/format_bench" rate "$in/in.wav" "$out/format/rate-$rate.wav" $rate
done
for kbits in 128 320; do
    run "format/mp3-$kbits.mp3" "$bin/format_bench" mp3 "$in/in.wav" "$out/format/mp3-$kbits.mp3" $kbits
done
for mp3 in in vbr mono22; do
    run "format/wav-$mp3.wav" "$bin/format_bench" wav "$in/$mp3.mp3" "$out/format/wav-$mp3.wav"
done

# --- mpeg_bench decode: the PCM Mp3Reader writes -----------------------------------------------
for mp3 in in vbr mono22; do
    run_to "mpeg/decode-$mp3.pcm" "$bin/mpeg_bench" decode "$in/$mp3.mp3"
done

# --- spectrogram_bench: the PNG, at the smallest, a middle and the largest FFT size -------------
mkdir -p "$out/spectrogram"
for fft in 32 4096 131072; do
    run "spectrogram/fft-$fft.png" "$bin/spectrogram_bench" "$in/in.wav" \
        "$out/spectrogram/fft-$fft.png" 800 200 $fft
done

# --- fastedit_bench: the peak file, then the render of queued edits ----------------------------
# The peak file is written beside its wave, so the wave is copied (keeping its time) into a
# folder of its own and only the peak file is kept.
mkdir -p "$work/fastedit" "$out/fastedit"
cp -p "$in/in.wav" "$work/fastedit/in.wav"
run fastedit/in.pkf "$bin/fastedit_bench" peaks "$work/fastedit/in.wav"
[[ -f $work/fastedit/in.pkf ]] && cp "$work/fastedit/in.pkf" "$out/fastedit/in.pkf"
run fastedit/render-10.wav "$bin/fastedit_bench" queue "$work/fastedit/in.wav" 10
run fastedit/render-10.wav "$bin/fastedit_bench" render "$work/fastedit/in.wav" \
    "$out/fastedit/render-10.wav"
run fastedit/render-10.wav "$bin/fastedit_bench" drop "$work/fastedit/in.wav"
# The render leaves the new wave's peak file holding only its markers (render-10.pkf), stale,
# and the display builds the peaks when it shows the wave, as `peaks` does here on a copy.
cp -p "$out/fastedit/render-10.wav" "$work/fastedit/shown.wav"
cp -p "$out/fastedit/render-10.pkf" "$work/fastedit/shown.pkf"
run fastedit/render-10-shown.pkf "$bin/fastedit_bench" peaks "$work/fastedit/shown.wav"
[[ -f $work/fastedit/shown.pkf ]] && cp "$work/fastedit/shown.pkf" "$out/fastedit/render-10-shown.pkf"
# (fastedit_bench cut leaves no output: it removes its copy when done.)

# --- batch_bench: a batch over WAV, MP3 and WMA files; a two-node and a four-node chain ----------
# The batch names its outputs after its inputs: each input gets a name of its own.
mkdir -p "$out/batch/files" "$work/batch"
for f in in.wav in.mp3 in.wma; do cp -p "$in/$f" "$work/batch/${f#*.}-$f"; done
run batch/files "$bin/batch_bench" batch -30 "$out/batch/files" "$work/batch"/*
run batch/chain-pass.wav "$bin/batch_bench" chain "$in/hummy.wav" "$out/batch/chain-pass.wav" \
    19:1,5000 12:1,120
run batch/chain-four.wav "$bin/batch_bench" chain "$in/damaged.wav" "$out/batch/chain-four.wav" \
    15 22:600,40,3,1,1 25:-200,20,40,50,0,0,0,-700,10,0,4000 53:3000,50,6000,30,50,20

# --- extract_bench: the sound track of each video ----------------------------------------------
mkdir -p "$out/extract"
for video in mpeg2.mpg h264.ts; do
    run "extract/${video%.*}.wav" "$bin/extract_bench" "$in/$video" "$out/extract/${video%.*}.wav"
done

# --- ladspa_bench: the chain of ladspa_bench_compare.sh ---------------------------------------
mkdir -p "$out/ladspa"
run ladspa/dj_eq-freeverb3.wav "$bin/ladspa_bench" "$in/in.wav" "$out/ladspa/dj_eq-freeverb3.wav" \
    dj_eq_1901.so:dj_eq=3,-2,4 cmt.so:freeverb3=0,0.7,0.3,0.3,0.8,1

# --- The quality tables: SNR figures of our filters (and of sox on the same material) ---------
# Timing columns change from run to run and are replaced by "T"; the rest is compared. Left
# out: clicks_bench and spectral_bench's hum and hiss groups, whose runs are mostly ffmpeg's
# (adeclip over 20 s of speech, setting searches of afftdn and bandreject) and take minutes
# even over a second of audio; the filters they measure run above on the same kinds of damage.
untime() { sed -E 's/-?[0-9]+\.[0-9]+ s\b/T s/g; s/speed x[0-9.]+/speed xT/g' "$@"; }
run_to quality/restoration.txt "$bin/restoration_bench" 4
run_to quality/spectral-pass.raw "$bin/spectral_bench" 3 2 pass
untime "$out/quality/spectral-pass.raw" >"$out/quality/spectral-pass.txt"
rm "$out/quality/spectral-pass.raw"

# --- tunedb_bench: the generated database as saved, and as loaded and saved again --------------
mkdir -p "$out/tunedb"
run tunedb/made.xml "$bin/tunedb_bench" make "$out/tunedb/made.xml"
run tunedb/copied.xml "$bin/tunedb_bench" copy "$out/tunedb/made.xml" "$out/tunedb/copied.xml"

# --- data_burn_bench: an image of a small tree -------------------------------------------------
# The image records when it was made (the volume descriptors' dates, the dates of the folders the
# layout makes), so it is compared by what a reader sees in it instead: the volume descriptor's
# fields other than its dates (and the image's path), every path with its type, every file's
# content, and the image's size.
mkdir -p "$out/data_burn"
run data_burn/tree "$bin/data_burn_bench" tree "$work/tree" 300
find "$work/tree" -exec touch -t $stamp {} +
run data_burn/image "$bin/data_burn_bench" burn "$work/tree" "$work/image.iso"
if [[ -f $work/image.iso ]]; then
    {
        xorriso -indev "$work/image.iso" -pvd_info 2>/dev/null | grep -Ev '^(Drive current|Creation Time|Modif\. Time|Expir\. Time|Eff\. Time)'
        xorriso -osirrox on -indev "$work/image.iso" -extract / "$work/extracted" 2>/dev/null
        (cd "$work/extracted" && find . -printf '%y %p\n' | LC_ALL=C sort)
        (cd "$work/extracted" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
        echo "image bytes $(stat -c %s "$work/image.iso")"
    } >"$out/data_burn/image.txt"
fi

# --- The list ---------------------------------------------------------------------------------
{
    cat "$work/inputs"
    (cd "$out" && find . -type f -print0 | xargs -0 sha256sum | sed 's|  \./|  |')
    if ((${#failures[@]})); then printf '%s\n' "${failures[@]}"; fi
} | LC_ALL=C sort -k2 -k1 >"$work/list"
if [[ -n $list ]]; then cp "$work/list" "$list"; else cat "$work/list"; fi
