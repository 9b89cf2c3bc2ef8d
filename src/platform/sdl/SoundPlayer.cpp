/*
 * Plays the engine's audio sources through SDL_mixer by comparing, at each sync, what the engine
 * reports with what the mixer was given. A sync first updates or stops the sounds already started,
 * then starts new sources, then new one-shots from the audio log, and last trims the loaded
 * sounds. Each started sound has a serial, and its channel or the single music slot records the
 * serial of its holder, so an entry that has lost its place cannot disturb its successor. When no
 * device opens, open_ stays false and syncing does nothing.
 */
#include "platform/sdl/SoundPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/Audio.h"
#include "platform/Log.h"

namespace eng::sdl {

namespace {
constexpr int kChannels = 32;

// NaN, infinite and negative volumes become silence. With MIX_MAX_VOLUME at 128, 0.5 gives 64, and
// 1.5 gives 192, which is cut to 128.
int mixVolume(float v) {
    if (!std::isfinite(v) || v <= 0) return 0;
    return std::min(MIX_MAX_VOLUME, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

// Matches one particular start, not just the object. When a source's startSeq has changed the old
// entry finds nothing, so sync stops the old sound and takes the source up as a new one.
AudioSource* sourceOf(const ObjectRef& obj, uint64_t startSeq) {
    GameObject* o = obj.get();
    if (!o || o->destroyed()) return nullptr;
    for (AudioSource* s : o->GetComponents<AudioSource>())
        if (s->startSeq() == startSeq) return s;
    return nullptr;
}
}  // namespace

// rfind with position 0 tests the start of the path only, so the folder name further in does not
// count.
bool SoundPlayer::isMusicPath(const std::string& clipPath) { return clipPath.rfind("Sound/BGM/", 0) == 0; }

SoundPlayer::SoundPlayer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warn(std::string("sound: no audio device (") + SDL_GetError() + "); the game plays silent");
        return;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::warn(std::string("sound: no audio device (") + Mix_GetError() + "); the game plays silent");
        // Undone here because the destructor returns early while open_ is false.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    // Owner 0 marks a channel held by no sound.
    channelOwner_.assign(kChannels, 0);
    open_ = true;
}

SoundPlayer::~SoundPlayer() {
    if (!open_) return;
    // Playback halts before the chunks and music are freed, and both are freed before the device
    // closes, as the mixer may still be reading them.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, c] : chunks_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    for (auto& [file, m] : musics_)
        if (m) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SoundPlayer::chunk(const std::string& file, const std::string& clip) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) {
        it->second.lastUsed = syncs_;
        return it->second.chunk;
    }
    Mix_Chunk* c = Mix_LoadWAV(file.c_str());
    if (!c)
        Log::once(LogLevel::Warning, "sound-unreadable:" + file,
                  "sound \"" + clip + "\": cannot read " + file + " (" + Mix_GetError() + "); silent");
    else {
        // Converting to the device's format leaves the samples in a buffer sized for the
        // conversion's worst case, several times what they fill: keep only what they fill.
        if (c->allocated && c->alen > 0)
            if (void* tight = SDL_realloc(c->abuf, c->alen)) c->abuf = static_cast<Uint8*>(tight);
        chunkBytes_ += c->alen;
    }
    // A failed load is stored too, as null, so the file is not read again at every request.
    chunks_[file] = Loaded{c, syncs_};
    return c;
}

void SoundPlayer::trimChunks() {
    if (chunkBytes_ <= chunkLimit_) return;
    // A sound is kept in the device's format, several times its file: past the limit the sounds
    // played longest ago go (never one a channel is playing), and are read again when played.
    std::vector<std::pair<uint64_t, std::string>> byAge;
    for (const auto& [file, c] : chunks_)
        if (c.chunk) byAge.emplace_back(c.lastUsed, file);
    // Oldest first by the sync of last use; equal ages fall back to the file name.
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [used, file] : byAge) {
        if (chunkBytes_ <= chunkLimit_) break;
        auto it = chunks_.find(file);
        Mix_Chunk* c = it->second.chunk;
        bool playing = false;
        // Mix_GetChunk still returns a channel's last chunk after it has finished, so Mix_Playing
        // must be asked as well. If every chunk is in use, the total stays above the limit until a
        // later sync.
        for (int ch = 0; ch < kChannels && !playing; ++ch) playing = Mix_Playing(ch) && Mix_GetChunk(ch) == c;
        if (playing) continue;
        chunkBytes_ -= c->alen;
        Mix_FreeChunk(c);
        chunks_.erase(it);
    }
}

Mix_Music* SoundPlayer::music(const std::string& file, const std::string& clip) {
    auto it = musics_.find(file);
    if (it != musics_.end()) return it->second;
    Mix_Music* m = Mix_LoadMUS(file.c_str());
    if (!m)
        Log::once(LogLevel::Warning, "sound-unreadable:" + file,
                  "music \"" + clip + "\": cannot read " + file + " (" + Mix_GetError() + "); silent");
    return musics_[file] = m;
}

// The mixer reuses channels, so a channel number alone proves nothing. If serial 7 ran out on
// channel 3 and serial 9 started there, the owner is 9 and the entry for 7 owns nothing. A
// negative channel means the music slot.
bool SoundPlayer::owns(const Playing& p) const {
    if (p.channel >= 0)
        return p.channel < static_cast<int>(channelOwner_.size()) && channelOwner_[p.channel] == p.serial;
    return musicOwner_ == p.serial;
}

void SoundPlayer::stop(Playing& p) {
    if (!owns(p)) return;
    if (p.channel >= 0) {
        Mix_HaltChannel(p.channel);
        channelOwner_[p.channel] = 0;
    } else {
        Mix_HaltMusic();
        musicOwner_ = 0;
    }
}

void SoundPlayer::stopAll() {
    if (!open_) return;
    for (Playing& p : playing_) stop(p);
    playing_.clear();
}

// The entries' own paused flags are left alone here, which is how resuming can tell the game's
// pauses from this one.
void SoundPlayer::pauseAll(bool paused) {
    if (!open_) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
        return;
    }
    // Resume what the game has playing; what it paused stays paused.
    for (const Playing& p : playing_) {
        if (p.paused || !owns(p)) continue;
        if (p.channel >= 0) Mix_Resume(p.channel);
        else Mix_ResumeMusic();
    }
}

void SoundPlayer::sync(Engine& engine) {
    if (!open_) return;
    // Sources already heard: follow pause, resume, stop and volume.
    for (Playing& p : playing_) {
        if (p.oneShot) continue;
        AudioSource* src = sourceOf(p.object, p.startSeq);
        if (!src || (!src->isPlaying() && !src->isPaused())) {
            stop(p);
            // Must follow stop, which needs the serial to prove ownership.
            p.serial = 0;  // dropped below
            continue;
        }
        if (!owns(p)) continue;
        const bool pause = src->isPaused();
        if (pause != p.paused) {
            if (p.channel >= 0) pause ? Mix_Pause(p.channel) : Mix_Resume(p.channel);
            else pause ? Mix_PauseMusic() : Mix_ResumeMusic();
            p.paused = pause;
        }
        const int vol = mixVolume(src->heardVolume());
        if (vol != p.volume) {
            if (p.channel >= 0) Mix_Volume(p.channel, vol);
            else Mix_VolumeMusic(vol);
            p.volume = vol;
        }
    }
    // A one-shot or a non-looping sound that ran out frees its place.
    std::erase_if(playing_, [&](const Playing& p) {
        // Serial 0 is tested first because it would otherwise match a free channel's owner.
        if (p.serial == 0 || !owns(p)) return true;
        // A followed source stays listed even when its channel has run out: dropped while the
        // engine still reports it playing, it would look new and start again.
        return p.oneShot && p.channel >= 0 && !Mix_Playing(p.channel);
    });

    // Sources that started since the last frame.
    for (AudioSource* src : AudioLog::playing(engine)) {
        GameObject* o = src->gameObject();
        if (!o || !src->clip) continue;
        const uint64_t seq = src->startSeq();
        const bool known = std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) {
            return !p.oneShot && p.startSeq == seq && p.object.get() == o;
        });
        if (known) continue;
        Playing p;
        p.serial = nextSerial_++;
        p.object = o->ref();
        p.startSeq = seq;
        p.clip = src->clip->path;
        p.loop = src->loop;
        p.volume = mixVolume(src->heardVolume());
        if (isMusicPath(p.clip)) {
            Mix_Music* m = music(src->clip->file, p.clip);
            if (!m) continue;
            // One music at a time: the new one replaces the old.
            for (Playing& q : playing_)
                if (q.channel < 0 && owns(q)) musicOwner_ = 0;
            Mix_VolumeMusic(p.volume);
            if (Mix_PlayMusic(m, p.loop ? -1 : 1) != 0) {
                Log::once(LogLevel::Warning, "music-play:" + p.clip,
                          "music \"" + p.clip + "\" cannot play: " + Mix_GetError());
                continue;
            }
            p.channel = -1;
            musicOwner_ = p.serial;
        } else {
            Mix_Chunk* c = chunk(src->clip->file, p.clip);
            if (!c) continue;
            // Loop counts differ: here 0 plays once, while Mix_PlayMusic takes 1 for that; -1
            // repeats forever in both.
            const int ch = Mix_PlayChannel(-1, c, p.loop ? -1 : 0);
            if (ch < 0) {
                Log::once(LogLevel::Info, "sound-busy", "sound: every channel is busy; a sound was left out");
                continue;
            }
            // A channel keeps the volume of its previous sound, so it is set at every start.
            Mix_Volume(ch, p.volume);
            p.channel = ch;
            channelOwner_[ch] = p.serial;
        }
        playing_.push_back(std::move(p));
    }
    std::erase_if(playing_, [&](const Playing& p) { return !owns(p); });
    playOneShots(engine);
    trimChunks();
    ++syncs_;
}

// The marker is a frame plus the number of its entries already seen. With marker (10, 2) and a log
// of three entries for frame 10 and one for frame 11, the first two are skipped, the third and
// fourth are new, and the marker becomes (11, 1).
void SoundPlayer::playOneShots(Engine& engine) {
    const auto& log = AudioLog::entries(engine);
    if (!logStarted_) {
        // What was logged before the window's first frame has been and gone.
        logStarted_ = true;
        logFrame_ = engine.frameCount();
        logFrameCount_ = 0;
    }
    // Entries come in frame order; those of frames after the marker, and those of the marker's
    // frame beyond the ones already seen, are new.
    size_t seenAtMarker = 0;
    uint64_t lastFrame = logFrame_;
    size_t lastCount = logFrameCount_;
    for (const AudioLogEntry& e : log) {
        if (e.frame < logFrame_) continue;
        bool fresh = true;
        if (e.frame == logFrame_) fresh = ++seenAtMarker > logFrameCount_;
        if (e.frame > lastFrame) {
            lastFrame = e.frame;
            lastCount = 0;
        }
        if (e.frame == lastFrame) lastCount = lastFrame == logFrame_ ? seenAtMarker : lastCount + 1;
        // Entries of other kinds are skipped only after counting, since the marker counts every
        // entry of its frame.
        if (!fresh || e.kind != AudioLogEntry::Kind::OneShot) continue;
        AudioClipRef clip = AudioClip::load(e.clip);
        if (!clip) continue;
        Mix_Chunk* c = chunk(clip->file, clip->path);
        if (!c) continue;
        const int ch = Mix_PlayChannel(-1, c, 0);
        // Unlike a source, a one-shot that finds no free channel is not tried again, because the
        // marker moves past it.
        if (ch < 0) continue;
        Mix_Volume(ch, mixVolume(e.volume));
        Playing p;
        p.serial = nextSerial_++;
        p.oneShot = true;
        p.clip = clip->path;
        p.channel = ch;
        p.volume = mixVolume(e.volume);
        channelOwner_[ch] = p.serial;
        playing_.push_back(std::move(p));
    }
    logFrame_ = lastFrame;
    logFrameCount_ = lastCount;
}

std::vector<SoundPlayer::Heard> SoundPlayer::heard() const {
    std::vector<Heard> out;
    if (!open_) return out;
    for (const Playing& p : playing_) {
        if (!owns(p)) continue;
        // The mixer counts a paused channel as playing, so paused sounds are listed with their
        // flag, while entries whose sound has run out are left out.
        const bool on = p.channel >= 0 ? Mix_Playing(p.channel) != 0 : Mix_PlayingMusic() != 0;
        if (!on) continue;
        out.push_back({p.clip, p.volume, p.channel < 0, p.loop, p.paused});
    }
    return out;
}

}  // namespace eng::sdl
