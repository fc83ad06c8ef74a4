#include "host/x11/desktop_x11.h"

#include "host/x11/connection.h"

#include <X11/Xlib.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <numbers>
#include <thread>

namespace host::x11 {
namespace {

constexpr unsigned kRate = 48000;
constexpr int kChunk = 480; // 10 ms: the stop request is seen between chunks
constexpr int kWaitMs = 500; // a device silent for this long is given up

// ALSA reports missing cards on stderr unless told otherwise.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

struct Tone {
    std::uint32_t frequency;
    std::uint32_t milliseconds;
};

class Player {
  public:
    ~Player() { Stop(); }

    void Play(Tone tone) {
        std::lock_guard life(lifecycle_);
        std::lock_guard lock(mutex_);
        queue_.push_back(tone);
        if (!thread_.joinable()) {
            stopping_ = false;
            thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }

    void Stop() {
        std::lock_guard life(lifecycle_);
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();
            wake_.notify_one();
        }
        thread_.join();
    }

  private:
    void Run() {
        for (;;) {
            Tone tone{};
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) break;
                tone = queue_.front();
                queue_.pop_front();
            }
            if (OpenPcm())
                Write(tone);
            else
                Ring(tone);
            bool idle = false;
            {
                std::lock_guard lock(mutex_);
                idle = queue_.empty() && !stopping_;
            }
            // Let the device go between runs of tones, for other programs.
            if (idle) ClosePcm(true);
        }
        ClosePcm(false);
        bell_.reset();
        noDevice_ = false;
        // ALSA's parsed configuration, so that a later player reads it afresh.
        snd_config_update_free_global();
    }

    bool OpenPcm() {
        if (pcm_) return true;
        if (noDevice_) return false;
        snd_lib_error_set_handler(Quiet);
        // Non-blocking so that a busy device cannot hold up the open.
        if (snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            pcm_ = nullptr;
            noDevice_ = true;
            return false;
        }
        if (snd_pcm_nonblock(pcm_, 0) < 0 ||
            snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                               kRate, 1, 100000) < 0) {
            ClosePcm(false);
            noDevice_ = true;
            return false;
        }
        return true;
    }

    void ClosePcm(bool drain) {
        if (!pcm_) return;
        if (drain)
            snd_pcm_drain(pcm_);
        else
            snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }

    // A sine wave with short ramps at both ends, so that it starts and ends
    // without a click.
    void Write(Tone tone) {
        const long frames = long(kRate) * tone.milliseconds / 1000;
        const long ramp = std::min<long>(kRate / 500, frames / 2);
        const double step = 2 * std::numbers::pi * tone.frequency / kRate;
        std::int16_t buf[kChunk];
        for (long done = 0; done < frames;) {
            if (stopping_) return;
            const int n = int(std::min<long>(kChunk, frames - done));
            for (int i = 0; i < n; ++i) {
                const long at = done + i;
                const double edge = ramp ? std::min({1.0, double(at) / ramp,
                                                     double(frames - 1 - at) / ramp})
                                         : 1.0;
                buf[i] = std::int16_t(std::lround(12000 * edge * std::sin(step * double(at))));
            }
            for (int off = 0; off < n;) {
                // A device that stops taking samples must not stop the player.
                if (snd_pcm_wait(pcm_, kWaitMs) == 0) {
                    ClosePcm(false);
                    noDevice_ = true;
                    return;
                }
                const snd_pcm_sframes_t w = snd_pcm_writei(pcm_, buf + off, n - off);
                if (w >= 0) {
                    off += int(w);
                } else if (snd_pcm_recover(pcm_, int(w), 1) < 0) {
                    ClosePcm(false);
                    noDevice_ = true;
                    return;
                }
            }
            done += n;
        }
    }

    // The display's bell at the tone's pitch and length; the keyboard's own
    // bell settings are put back at once.
    void Ring(Tone tone) {
        if (!bell_) bell_ = Connection::Open();
        if (bell_ && tone.frequency > 0 && tone.milliseconds > 0) {
            Display* d = bell_->display();
            XKeyboardState saved{};
            XGetKeyboardControl(d, &saved);
            XKeyboardControl control{};
            control.bell_pitch = int(std::min<std::uint32_t>(tone.frequency, 32767));
            control.bell_duration = int(std::min<std::uint32_t>(tone.milliseconds, 32767));
            XChangeKeyboardControl(d, KBBellPitch | KBBellDuration, &control);
            XBell(d, 0);
            control.bell_pitch = int(saved.bell_pitch);
            control.bell_duration = int(saved.bell_duration);
            XChangeKeyboardControl(d, KBBellPitch | KBBellDuration, &control);
            XFlush(d);
        }
        // The next tone follows when this one would have ended.
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(tone.milliseconds),
                       [this] { return bool(stopping_); });
    }

    std::mutex lifecycle_; // a player starts only when the last one has ended
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Tone> queue_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    // Used by the player thread only.
    snd_pcm_t* pcm_ = nullptr;
    bool noDevice_ = false;
    std::unique_ptr<Connection> bell_;
};

Player& ThePlayer() {
    static Player player;
    return player;
}

} // namespace

void PlayTone(std::uint32_t frequency, std::uint32_t milliseconds) {
    ThePlayer().Play(Tone{frequency, milliseconds});
}

void StopTones() { ThePlayer().Stop(); }

} // namespace host::x11
