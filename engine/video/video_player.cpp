/*
 * Decodes a video on a worker thread and shows its frames by a clock the main thread moves. Play
 * starts the worker, which runs the sound pass to its end and then the video pass, pushing
 * converted frames into a short queue. Update takes the frames that are due and wakes the worker,
 * which sleeps while the queue is full. The mutex guards the queue, the sound, the state and the
 * flags, while the clock and the picture belong to the main thread. Stop has to join the worker
 * before anything is reset for another run.
 */
#include "engine/video/video_player.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/video/ffmpeg_library.hpp"

namespace qv {
namespace {

// Bounds the memory held: a 1280 x 720 RGBA frame takes about 3.7 MB, so a full queue holds about
// 15 MB.
constexpr size_t kQueueAhead = 4;

std::string AvError(const FfmpegLibrary& f, int rc) {
    char buf[128] = {};
    f.av_strerror(rc, buf, sizeof buf);
    return buf;
}

// Opens a file for reading only: no network, no other protocol, whatever the name says.
AVFormatContext* OpenInput(const FfmpegLibrary& f, const std::string& path, std::string& error) {
    AVFormatContext* ctx = nullptr;
    AVDictionary* opts = nullptr;
    // FFmpeg leaves the entries it did not use in the dictionary, so it is freed whether or not
    // the open succeeds.
    f.av_dict_set(&opts, "protocol_whitelist", "file", 0);
    int rc = f.avformat_open_input(&ctx, path.c_str(), nullptr, &opts);
    f.av_dict_free(&opts);
    // A failed open has already freed the context, so only the later failure below needs a close.
    if (rc < 0) {
        error = "cannot open the video: " + AvError(f, rc);
        return nullptr;
    }
    if ((rc = f.avformat_find_stream_info(ctx, nullptr)) < 0) {
        error = "cannot read the video's streams: " + AvError(f, rc);
        f.avformat_close_input(&ctx);
        return nullptr;
    }
    return ctx;
}

// Returns a started decoder the caller must free, or null with `error` set. The stream index has
// to be a valid one, so callers test it for a negative value first.
AVCodecContext* OpenDecoder(const FfmpegLibrary& f, AVFormatContext* fmt, int stream, std::string& error) {
    const AVCodecParameters* par = fmt->streams[stream]->codecpar;
    const AVCodec* codec = f.avcodec_find_decoder(par->codec_id);
    if (!codec) {
        error = "no decoder for the video's format";
        return nullptr;
    }
    AVCodecContext* c = f.avcodec_alloc_context3(codec);
    if (!c || f.avcodec_parameters_to_context(c, par) < 0 || f.avcodec_open2(c, codec, nullptr) < 0) {
        error = "the decoder could not start";
        f.avcodec_free_context(&c);
        return nullptr;
    }
    return c;
}

}  // namespace

// Destroying a thread that is still joinable ends the program, so the worker is joined here.
VideoPlayer::~VideoPlayer() { Stop(); }

bool VideoPlayer::Play(const std::string& path) {
    // Joins the previous worker first, so nothing else writes to the fields reset below.
    Stop();
    const FfmpegLibrary* f = FfmpegLibrary::Get();
    std::lock_guard<std::mutex> lock(m_);
    stop_ = false;
    opened_ = decodeDone_ = audioDone_ = audioTaken_ = false;
    queue_.clear();
    audio_.clear();
    error_.clear();
    clock_ = 0;
    lastShownPts_ = -1;
    framesShown_ = 0;
    picture_.reset();
    if (!f) {
        state_ = State::Failed;
        error_ = "the video libraries are not available";
        return false;
    }
    state_ = State::Opening;
    // The path is captured by value because the worker outlives this call. Its first use of the
    // mutex waits until Play lets go of it.
    worker_ = std::thread([this, path] { Run(path); });
    return true;
}

void VideoPlayer::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_);
        // Set under the mutex, so the worker cannot miss the wake-up between testing stop_ and
        // going to sleep.
        stop_ = true;
    }
    cv_.notify_all();
    // Joined without holding the mutex, which the worker needs in order to finish.
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(m_);
    // Finished and Failed are kept, so the outcome can still be read after a stop.
    if (state_ == State::Opening || state_ == State::Playing) state_ = State::Idle;
    queue_.clear();
}

VideoPlayer::State VideoPlayer::state() const {
    std::lock_guard<std::mutex> lock(m_);
    return state_;
}

bool VideoPlayer::ahead() const {
    std::lock_guard<std::mutex> lock(m_);
    return !queue_.empty() || decodeDone_ || (state_ != State::Opening && state_ != State::Playing);
}

std::string VideoPlayer::error() const {
    std::lock_guard<std::mutex> lock(m_);
    return error_;
}

bool VideoPlayer::hasAudio() const {
    std::lock_guard<std::mutex> lock(m_);
    return audioDone_ && !audioTaken_ && !audio_.empty();
}

std::vector<int16_t> VideoPlayer::TakeAudio() {
    std::lock_guard<std::mutex> lock(m_);
    // Before the sound pass ends this returns nothing and does not use up the single handout.
    if (!audioDone_ || audioTaken_) return {};
    audioTaken_ = true;
    return std::move(audio_);
}

bool VideoPlayer::Stopping() {
    std::lock_guard<std::mutex> lock(m_);
    return stop_;
}

// Keeps the first reason only: once the state is Failed, a later call changes nothing. A
// conversion failure on the first frame, for example, is followed by the "no picture" call at the
// end of DecodeVideo, which is then ignored.
void VideoPlayer::Fail(const std::string& why) {
    std::lock_guard<std::mutex> lock(m_);
    if (state_ == State::Opening || state_ == State::Playing) {
        state_ = State::Failed;
        error_ = why;
    }
}

void VideoPlayer::Update(float dt) {
    std::unique_lock<std::mutex> lock(m_);
    // The clock stands still until both passes have reported, so time spent decoding the sound
    // does not skip frames.
    if (state_ == State::Opening && opened_ && audioDone_) state_ = State::Playing;
    if (state_ != State::Playing) return;
    clock_ += std::max(0.f, dt);
    // The newest frame that is due; frames the clock has passed are skipped.
    Frame due;
    bool have = false;
    // With frames at 0.00, 0.03 and 0.07 queued and the clock at 0.05, the first two are taken and
    // the one at 0.03 is shown.
    while (!queue_.empty() && queue_.front().pts <= clock_ + 1e-6) {
        due = std::move(queue_.front());
        queue_.pop_front();
        have = true;
    }
    // The last frame stays up for its own duration: shown at 2.0 s with 1/30 s per frame, it ends
    // the video once the clock reaches about 2.033.
    const bool ended = decodeDone_ && queue_.empty() && clock_ >= lastShownPts_ + frameSeconds_ - 1e-6;
    // Unlocked before the pixels are handed over, so the worker can refill the freed places
    // meanwhile.
    lock.unlock();
    cv_.notify_all();
    if (have) {
        if (!picture_) picture_ = std::make_shared<Picture>(due.width, due.height);
        picture_->Set(due.width, due.height, due.rgba.data());
        lastShownPts_ = due.pts;
        ++framesShown_;
    }
    // When a frame was taken in this call, `ended` was worked out from the previous frame's time,
    // so finishing waits for a later Update.
    if (ended && !have) {
        std::lock_guard<std::mutex> l(m_);
        if (state_ == State::Playing) state_ = State::Finished;
    }
}

// The worker's body. audioDone_ is set even when there is no sound, since Update waits for it
// before playing.
void VideoPlayer::Run(std::string path) {
    DecodeAudio(path);
    {
        std::lock_guard<std::mutex> lock(m_);
        audioDone_ = true;
    }
    if (!Stopping()) DecodeVideo(path);
    std::lock_guard<std::mutex> lock(m_);
    decodeDone_ = true;
}

// Fills audio_ with the whole track, or leaves it empty when there is no usable sound; none of
// that fails the video. It opens the file for itself, so the video pass starts again from the
// beginning.
void VideoPlayer::DecodeAudio(const std::string& path) {
    const FfmpegLibrary& f = *FfmpegLibrary::Get();
    std::string error;
    AVFormatContext* fmt = OpenInput(f, path, error);
    if (!fmt) return;  // the video pass reports it
    int stream = f.av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVCodecContext* dec = stream >= 0 ? OpenDecoder(f, fmt, stream, error) : nullptr;
    SwrContext* swr = nullptr;
    if (dec) {
        AVChannelLayout stereo;
        f.av_channel_layout_default(&stereo, 2);
        // A failure frees the resampler and leaves swr null, which skips the decoding below.
        if (f.swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, 44100, &dec->ch_layout, dec->sample_fmt, dec->sample_rate, 0,
                                  nullptr) < 0 ||
            f.swr_init(swr) < 0)
            f.swr_free(&swr);
        f.av_channel_layout_uninit(&stereo);
    }
    std::vector<int16_t> pcm;
    // Counted in single samples, two per moment: 180 s gives 15,876,000 of them, about 32 MB.
    const size_t cap = static_cast<size_t>(kMaxAudioSeconds) * 44100 * 2;
    if (dec && swr) {
        AVPacket* pkt = f.av_packet_alloc();
        AVFrame* frame = f.av_frame_alloc();
        auto drain = [&] {
            while (f.avcodec_receive_frame(dec, frame) == 0) {
                // Room for the converted frame plus 256 for samples the resampler held back: 1024
                // samples at 48000 Hz give 940 + 256 = 1196 pairs. The product is 64-bit because
                // it would overflow an int above 48695 samples.
                int out = static_cast<int>(static_cast<int64_t>(frame->nb_samples) * 44100 / std::max(1, frame->sample_rate)) + 256;
                size_t at = pcm.size();
                pcm.resize(at + static_cast<size_t>(out) * 2);
                uint8_t* dst = reinterpret_cast<uint8_t*>(pcm.data() + at);
                int got = f.swr_convert(swr, &dst, out, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                // Cuts the buffer back to what was really written; an error, which is negative,
                // adds nothing.
                pcm.resize(at + static_cast<size_t>(std::max(0, got)) * 2);
                f.av_frame_unref(frame);
            }
        };
        while (!Stopping() && pcm.size() < cap && f.av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == stream && f.avcodec_send_packet(dec, pkt) >= 0) drain();
            f.av_packet_unref(pkt);
        }
        // A null packet marks the end of input, so the decoder gives out the frames it still
        // holds.
        f.avcodec_send_packet(dec, nullptr);
        drain();
        if (pcm.size() > cap) pcm.resize(cap);
        f.av_frame_free(&frame);
        f.av_packet_free(&pkt);
    }
    if (swr) f.swr_free(&swr);
    if (dec) f.avcodec_free_context(&dec);
    f.avformat_close_input(&fmt);
    std::lock_guard<std::mutex> lock(m_);
    audio_ = std::move(pcm);
}

void VideoPlayer::DecodeVideo(const std::string& path) {
    const FfmpegLibrary& f = *FfmpegLibrary::Get();
    std::string error;
    AVFormatContext* fmt = OpenInput(f, path, error);
    if (!fmt) {
        Fail(error);
        return;
    }
    int stream = f.av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVCodecContext* dec = stream >= 0 ? OpenDecoder(f, fmt, stream, error) : nullptr;
    if (!dec || dec->width <= 0 || dec->height <= 0) {
        // With a stream found, an empty error means the decoder started but reported no size.
        Fail(stream < 0 ? "the file holds no video" : error.empty() ? "the video has no size" : error);
        if (dec) f.avcodec_free_context(&dec);
        f.avformat_close_input(&fmt);
        return;
    }
    const AVStream* st = fmt->streams[stream];
    const double timeBase = av_q2d(st->time_base);
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    // Seconds per frame is the rate turned over: 30000/1001 gives about 0.0334. Without a usable
    // rate 30 frames a second is assumed.
    const double frameSeconds = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30.0;
    // Frames the size of the video, or scaled down to fit kMaxSide.
    const double shrink = std::min(1.0, static_cast<double>(kMaxSide) / std::max(dec->width, dec->height));
    // A 1920 x 1080 video shrinks by 2/3 to 1280 x 720. The floor of 1 keeps a very thin video
    // from rounding to nothing.
    const int w = std::max(1, static_cast<int>(std::lround(dec->width * shrink)));
    const int h = std::max(1, static_cast<int>(std::lround(dec->height * shrink)));
    {
        std::lock_guard<std::mutex> lock(m_);
        frameSeconds_ = frameSeconds;
        opened_ = true;
    }
    SwsContext* sws = nullptr;
    AVPixelFormat swsFrom = AV_PIX_FMT_NONE;
    AVPacket* pkt = f.av_packet_alloc();
    AVFrame* frame = f.av_frame_alloc();
    long index = 0;
    double firstPts = -1;
    auto drain = [&]() -> bool {
        while (f.avcodec_receive_frame(dec, frame) == 0) {
            // The converter is kept from frame to frame and rebuilt when the pixel format changes.
            if (!sws || swsFrom != frame->format) {
                if (sws) f.sws_freeContext(sws);
                swsFrom = static_cast<AVPixelFormat>(frame->format);
                sws = f.sws_getContext(frame->width, frame->height, swsFrom, w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                                       nullptr);
            }
            if (!sws) {
                Fail("the video's pictures cannot be converted");
                return false;
            }
            Frame out;
            out.width = w;
            out.height = h;
            out.rgba.resize(static_cast<size_t>(w) * h * 4);
            uint8_t* dst[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
            int dstStride[4] = {w * 4, 0, 0, 0};
            f.sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
            const int64_t ts = frame->best_effort_timestamp;
            // A frame without a timestamp is placed by its count: frame 3 at 1/30 s per frame
            // lands at 0.1 s.
            double pts = ts != AV_NOPTS_VALUE ? ts * timeBase : index * frameSeconds;
            if (firstPts < 0) firstPts = pts;
            out.pts = std::max(0.0, pts - firstPts);  // the clock starts at the first frame
            ++index;
            f.av_frame_unref(frame);
            std::unique_lock<std::mutex> lock(m_);
            // Waits here with one finished frame in hand until Update makes room or Stop is
            // called.
            cv_.wait(lock, [this] { return stop_ || queue_.size() < kQueueAhead; });
            if (stop_) return false;
            queue_.push_back(std::move(out));
        }
        return true;
    };
    bool go = true;
    while (go && !Stopping()) {
        int rc = f.av_read_frame(fmt, pkt);
        if (rc < 0) break;  // the end (or a broken tail: what was read plays)
        if (pkt->stream_index == stream && f.avcodec_send_packet(dec, pkt) >= 0) go = drain();
        f.av_packet_unref(pkt);
    }
    // Skipped after a stop or a failed conversion; otherwise it brings out the last frames the
    // decoder was holding.
    if (go && !Stopping()) {
        f.avcodec_send_packet(dec, nullptr);
        drain();
    }
    if (index == 0) Fail("the video holds no picture that could be decoded");
    if (sws) f.sws_freeContext(sws);
    f.av_frame_free(&frame);
    f.av_packet_free(&pkt);
    f.avcodec_free_context(&dec);
    f.avformat_close_input(&fmt);
}

}  // namespace qv
