#pragma once
// Plays a video file: FFmpeg demuxes and decodes it on a worker thread into RGBA frames a few
// frames ahead; the main thread's Update moves the clock and puts the frame that is due into a
// picture the interface draws. The sound track is decoded whole first (promotional clips are
// short) to 16-bit stereo at 44100 Hz, for the caller to play when it wants sound.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/picture.hpp"

namespace qv {

class VideoPlayer {
public:
    enum class State { Idle, Opening, Playing, Finished, Failed };
    // Longest side of the frames kept (larger videos are scaled down, keeping their shape).
    static constexpr int kMaxSide = 1280;
    // Seconds of sound kept at most.
    static constexpr int kMaxAudioSeconds = 180;

    VideoPlayer() = default;
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Starts playing a local file from its start (a running one stops). False (with error())
    // when the video libraries are missing.
    bool Play(const std::string& path);
    void Stop();
    // Moves the clock by `dt` seconds once the video is open and shows the frame due.
    void Update(float dt);

    State state() const;
    bool isPlaying() const { return state() == State::Opening || state() == State::Playing; }
    std::string error() const;
    // The frame on show (the same picture, updated in place); null before the first frame.
    std::shared_ptr<const Picture> texture() const { return picture_; }
    double position() const { return clock_; }
    int framesShown() const { return framesShown_; }
    // Whether the worker is ahead of the clock: the next frame is decoded and waiting, or every
    // frame is, or nothing plays. While it is not, frames the clock passes are skipped.
    bool ahead() const;
    // The decoded sound once the video is open: interleaved stereo, 44100 Hz; empty when the
    // file has none. Handed out once.
    bool hasAudio() const;
    std::vector<int16_t> TakeAudio();

private:
    struct Frame {
        double pts = 0;
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };
    void Run(std::string path);
    void DecodeAudio(const std::string& path);
    void DecodeVideo(const std::string& path);
    void Fail(const std::string& why);
    bool Stopping();

    std::thread worker_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
    State state_ = State::Idle;
    std::string error_;
    bool opened_ = false;        // the video stream was found and its decoder started
    bool decodeDone_ = false;    // every frame was queued
    bool audioDone_ = false;     // the sound pass ended (with or without sound)
    double frameSeconds_ = 1.0 / 30.0;
    std::deque<Frame> queue_;
    std::vector<int16_t> audio_;
    bool audioTaken_ = false;
    // Main thread only.
    std::shared_ptr<Picture> picture_;
    double clock_ = 0;
    double lastShownPts_ = -1;
    int framesShown_ = 0;
};

}  // namespace qv
