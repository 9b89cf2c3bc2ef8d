#pragma once
// Plays the engine's sound state through SDL2_mixer. The engine decides what plays (AudioSource
// state and its log); once a frame the player makes the device follow it:
//   - a source that started playing gets a mixer channel (a clip under "Sound/BGM/" streams as
//     music instead: one at a time, the latest wins), looping as the source loops;
//   - pausing, resuming and stopping follow the source; the volume follows its heard volume
//     (volume × not muted) every frame, so fades are heard;
//   - one-shots in the log since the last frame play once at their logged volume.
// A clip path with no file never reaches the player (the engine has no clip then): silent. A
// file the mixer cannot read is logged once and silent. No audio device: silent, one log line.
#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Handle.h"

namespace eng {
class Engine;
}

namespace eng::sdl {

class SoundPlayer {
public:
    // Opens the audio device; when there is none the player stays silent (one log line).
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    bool open() const { return open_; }
    // Makes the device follow the engine's sources; call after every frame.
    void sync(Engine& engine);
    // Everything stops (a scene teardown without frames, the window closing).
    void stopAll();
    // The whole device pauses while the game is in the background.
    void pauseAll(bool paused);

    // What is being heard now (tests, the log).
    struct Heard {
        std::string clip;  // clip path
        int volume = 0;    // 0..128, the mixer's scale
        bool music = false;
        bool loop = false;
        bool paused = false;
    };
    std::vector<Heard> heard() const;

    static bool isMusicPath(const std::string& clipPath);

    // Bytes of the sounds held ready to play, and their limit (checked after each sync).
    size_t chunkBytes() const { return chunkBytes_; }
    size_t chunkCount() const { return chunks_.size(); }
    void setChunkLimit(size_t bytes) { chunkLimit_ = bytes; }
    size_t chunkLimit() const { return chunkLimit_; }

private:
    struct Playing {
        uint64_t serial = 0;  // who owns a channel: a finished channel may be handed to another
        ObjectRef object;     // the source's object (empty for a one-shot)
        uint64_t startSeq = 0;
        bool oneShot = false;
        std::string clip;
        int channel = -1;  // -1 for music
        bool loop = false;
        bool paused = false;
        int volume = 0;
    };
    Mix_Chunk* chunk(const std::string& file, const std::string& clip);
    Mix_Music* music(const std::string& file, const std::string& clip);
    void stop(Playing& p);
    void trimChunks();
    void playOneShots(Engine& engine);

    bool open_ = false;
    struct Loaded {
        Mix_Chunk* chunk = nullptr;  // null: the file could not be read (not tried again)
        uint64_t lastUsed = 0;       // the sync it was last played in
    };
    std::unordered_map<std::string, Loaded> chunks_;
    size_t chunkBytes_ = 0;
    size_t chunkLimit_ = size_t{3} << 20;
    uint64_t syncs_ = 0;
    std::unordered_map<std::string, Mix_Music*> musics_;
    bool owns(const Playing& p) const;
    std::vector<Playing> playing_;
    std::vector<uint64_t> channelOwner_;
    uint64_t musicOwner_ = 0;
    uint64_t nextSerial_ = 1;
    uint64_t logFrame_ = 0;     // one-shots of frames up to this one are played
    size_t logFrameCount_ = 0;  // and this many of that frame
    bool logStarted_ = false;
};

}  // namespace eng::sdl
