/*
 * Opens the five FFmpeg libraries at run time and fills one table of function pointers from them.
 * The first call of Get does the opening and binding, and its outcome, the table or null, is kept
 * for the rest of the run. The libraries and the table are function statics, so the pointers stay
 * valid after Get returns.
 */
#include "engine/video/ffmpeg_library.hpp"

#include "engine/core/shared_library.hpp"

namespace qv {

// Later calls only return the stored pointer, so the player's worker thread may call this as well
// as the main thread. The language runs the initialiser once even if two threads arrive together.
const FfmpegLibrary* FfmpegLibrary::Get() {
    static const FfmpegLibrary* bound = []() -> const FfmpegLibrary* {
        static SharedLibrary util(QUIVER_SONAME_AVUTIL, "Video playback (libavutil)");
        static SharedLibrary codec(QUIVER_SONAME_AVCODEC, "Video playback (libavcodec)");
        static SharedLibrary format(QUIVER_SONAME_AVFORMAT, "Video playback (libavformat)");
        static SharedLibrary scale(QUIVER_SONAME_SWSCALE, "Video playback (libswscale)");
        static SharedLibrary resample(QUIVER_SONAME_SWRESAMPLE, "Video playback (libswresample)");
        static FfmpegLibrary f;
        // The chain stops at the first failure, so no Bind is tried unless all five libraries
        // opened. A function has to be bound from the library that exports it: packets come from
        // libavcodec, frames from libavutil.
        bool ok = util.Open() && codec.Open() && format.Open() && scale.Open() && resample.Open() &&
                  format.Bind(f.avformat_open_input, "avformat_open_input") &&
                  format.Bind(f.avformat_find_stream_info, "avformat_find_stream_info") &&
                  format.Bind(f.av_find_best_stream, "av_find_best_stream") && format.Bind(f.av_read_frame, "av_read_frame") &&
                  format.Bind(f.avformat_close_input, "avformat_close_input") &&
                  codec.Bind(f.avcodec_find_decoder, "avcodec_find_decoder") &&
                  codec.Bind(f.avcodec_alloc_context3, "avcodec_alloc_context3") &&
                  codec.Bind(f.avcodec_parameters_to_context, "avcodec_parameters_to_context") &&
                  codec.Bind(f.avcodec_open2, "avcodec_open2") && codec.Bind(f.avcodec_send_packet, "avcodec_send_packet") &&
                  codec.Bind(f.avcodec_receive_frame, "avcodec_receive_frame") &&
                  codec.Bind(f.avcodec_free_context, "avcodec_free_context") && codec.Bind(f.av_packet_alloc, "av_packet_alloc") &&
                  codec.Bind(f.av_packet_free, "av_packet_free") && codec.Bind(f.av_packet_unref, "av_packet_unref") &&
                  util.Bind(f.av_frame_alloc, "av_frame_alloc") && util.Bind(f.av_frame_free, "av_frame_free") &&
                  util.Bind(f.av_frame_unref, "av_frame_unref") && util.Bind(f.av_dict_set, "av_dict_set") &&
                  util.Bind(f.av_dict_free, "av_dict_free") &&
                  util.Bind(f.av_channel_layout_default, "av_channel_layout_default") &&
                  util.Bind(f.av_channel_layout_uninit, "av_channel_layout_uninit") && util.Bind(f.av_strerror, "av_strerror") &&
                  util.Bind(f.av_log_set_level, "av_log_set_level") &&
                  scale.Bind(f.sws_getContext, "sws_getContext") && scale.Bind(f.sws_scale, "sws_scale") &&
                  scale.Bind(f.sws_freeContext, "sws_freeContext") &&
                  resample.Bind(f.swr_alloc_set_opts2, "swr_alloc_set_opts2") && resample.Bind(f.swr_init, "swr_init") &&
                  resample.Bind(f.swr_convert, "swr_convert") && resample.Bind(f.swr_free, "swr_free");
        // The player reports its own failures in the game's log; FFmpeg's notes stay quiet.
        if (ok) f.av_log_set_level(AV_LOG_FATAL);
        // A table with gaps is not handed out, so callers need no null check per function. A
        // failure is final: a later call gets the same null without another try.
        return ok ? &f : nullptr;
    }();
    return bound;
}

}  // namespace qv
