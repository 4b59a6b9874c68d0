// engine/codecs/FfmpegLibraries.h — FFmpeg's libraries, loaded on first use instead of at every
// start (with what they bring, they are more than half of the libraries a start would map).
// Every FFmpeg function the program calls is listed once below, by the library that holds it;
// callers write ff::avformat_open_input(...) where they would write avformat_open_input(...).
// An operation that needs FFmpeg first asks ff::LoadError(): when a library or one of its
// functions is missing, it fails with that message, and the program runs on without it.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QString>

#include <type_traits>
#include <utility>

// X(library, function) for every function called, the libraries in the order they are loaded.
#define WAVOR_FFMPEG_FUNCTIONS(X)               \
    X(avutil, av_audio_fifo_alloc)              \
    X(avutil, av_audio_fifo_free)               \
    X(avutil, av_audio_fifo_read)               \
    X(avutil, av_audio_fifo_size)               \
    X(avutil, av_audio_fifo_write)              \
    X(avutil, av_channel_layout_compare)        \
    X(avutil, av_channel_layout_copy)           \
    X(avutil, av_channel_layout_default)        \
    X(avutil, av_channel_layout_uninit)         \
    X(avutil, av_dict_free)                     \
    X(avutil, av_dict_set)                      \
    X(avutil, av_frame_alloc)                   \
    X(avutil, av_frame_free)                    \
    X(avutil, av_frame_get_buffer)              \
    X(avutil, av_frame_move_ref)                \
    X(avutil, av_frame_unref)                   \
    X(avutil, av_get_bytes_per_sample)          \
    X(avutil, av_get_packed_sample_fmt)         \
    X(avutil, av_mallocz)                       \
    X(avutil, av_pix_fmt_desc_get)              \
    X(avutil, av_rescale)                       \
    X(avutil, av_rescale_q)                     \
    X(avutil, av_rescale_q_rnd)                 \
    X(avutil, av_samples_set_silence)           \
    X(avutil, av_strerror)                      \
    X(swresample, swr_alloc_set_opts2)          \
    X(swresample, swr_convert)                  \
    X(swresample, swr_free)                     \
    X(swresample, swr_get_out_samples)          \
    X(swresample, swr_init)                     \
    X(swresample, swr_set_matrix)               \
    X(avcodec, av_new_packet)                   \
    X(avcodec, av_packet_alloc)                 \
    X(avcodec, av_packet_free)                  \
    X(avcodec, av_packet_ref)                   \
    X(avcodec, av_packet_rescale_ts)            \
    X(avcodec, av_packet_unref)                 \
    X(avcodec, av_parser_close)                 \
    X(avcodec, av_parser_init)                  \
    X(avcodec, av_parser_parse2)                \
    X(avcodec, avcodec_alloc_context3)          \
    X(avcodec, avcodec_find_decoder)            \
    X(avcodec, avcodec_find_encoder_by_name)    \
    X(avcodec, avcodec_flush_buffers)           \
    X(avcodec, avcodec_free_context)            \
    X(avcodec, avcodec_open2)                   \
    X(avcodec, avcodec_parameters_copy)         \
    X(avcodec, avcodec_parameters_from_context) \
    X(avcodec, avcodec_parameters_to_context)   \
    X(avcodec, avcodec_pix_fmt_to_codec_tag)    \
    X(avcodec, avcodec_receive_frame)           \
    X(avcodec, avcodec_receive_packet)          \
    X(avcodec, avcodec_send_frame)              \
    X(avcodec, avcodec_send_packet)             \
    X(avformat, av_find_best_stream)            \
    X(avformat, av_find_input_format)           \
    X(avformat, av_guess_frame_rate)            \
    X(avformat, av_interleaved_write_frame)     \
    X(avformat, av_read_frame)                  \
    X(avformat, av_seek_frame)                  \
    X(avformat, av_write_frame)                 \
    X(avformat, av_write_trailer)               \
    X(avformat, avformat_alloc_context)         \
    X(avformat, avformat_alloc_output_context2) \
    X(avformat, avformat_close_input)           \
    X(avformat, avformat_find_stream_info)      \
    X(avformat, avformat_free_context)          \
    X(avformat, avformat_new_stream)            \
    X(avformat, avformat_open_input)            \
    X(avformat, avformat_seek_file)             \
    X(avformat, avformat_write_header)          \
    X(avformat, avio_closep)                    \
    X(avformat, avio_open)                      \
    X(swscale, sws_freeContext)                 \
    X(swscale, sws_getCachedContext)            \
    X(swscale, sws_scale)

namespace ff {

// The functions, as the headers declare them.
struct Functions {
#define WAVOR_FFMPEG_POINTER(library, function) decltype(&::function) function = nullptr;
    WAVOR_FFMPEG_FUNCTIONS(WAVOR_FFMPEG_POINTER)
#undef WAVOR_FFMPEG_POINTER
};

// Loads the libraries on the first call (from any thread, once). Empty when every function was
// found, else the message naming the library or function missing and its Debian package.
const QString& LoadError();

// The functions; all null when LoadError() is not empty.
const Functions& Table();

// dlopen of lib<name>.so.<major> (the major version the headers give), RTLD_NOW | RTLD_LOCAL:
// the handle, or null with a message naming the library and its Debian package in failure.
// neededFor starts the message ("Video capture needs"); empty for the generic start.
void* OpenLibrary(const char* name, int major, const QString& neededFor, QString& failure);

// The message for a library (lib<name>.so.<major>) that lacks a function the program calls.
QString MissingFunction(const char* name, int major, const char* function);

// For tests only, before the first LoadError() or Table() of the process: load library `name`
// (e.g. "avformat") from `soname` instead.
void SetSonameForTests(const char* name, const char* soname);

namespace detail {

template <class Pointer, class... Args>
decltype(auto) Call(Pointer Functions::*member, Args&&... args)
{
    const Pointer function = Table().*member;
    if constexpr (std::is_void_v<decltype(function(std::forward<Args>(args)...))>) {
        // What returns nothing frees, unreferences or sets up: with FFmpeg missing nothing of
        // its own exists, so a destructor may free either way.
        if (function) function(std::forward<Args>(args)...);
    } else {
        return function(std::forward<Args>(args)...);
    }
}

}  // namespace detail

#define WAVOR_FFMPEG_CALLER(library, function)                                  \
    template <class... Args>                                                    \
    decltype(auto) function(Args&&... args)                                     \
    {                                                                           \
        return detail::Call(&Functions::function, std::forward<Args>(args)...); \
    }
WAVOR_FFMPEG_FUNCTIONS(WAVOR_FFMPEG_CALLER)
#undef WAVOR_FFMPEG_CALLER

}  // namespace ff
