// Sound clips and sources: lengths from file headers, names with spaces and dots, play / stop /
// end, inactive objects, play-on-enable, volume, and the per-engine play log.
#include "support/AssetEngineTest.h"
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace audiotest {

using eng::AudioClip;
namespace AudioLog = eng::AudioLog;
using eng::AudioLogEntry;
using eng::AudioSource;
using eng::Engine;
using eng::GameObject;

// Clip names in these tests are looked up in this folder. Fixed expectations such as 0.5 s, 12.5 s
// and volume 0.8 describe files in it, so changing an asset there can break a test here.
const std::filesystem::path kAssets = std::filesystem::path(PRINCESS_TEST_DATA) / "assets_anim";
// The dot belongs to the name and does not start an extension. The frame counts in the play test
// rely on the 0.5 s length.
constexpr const char* kPhrase = "Sound/Effect/28.signature phrase";  // 0.5 s WAV

// Little-endian fields for hand-made headers.
std::string u16(uint32_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
// Low half first: 44100 is 0xAC44, so it becomes the bytes 44 AC 00 00.
std::string u32(uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); }
std::string u64(uint64_t v) { return u32(uint32_t(v)) + u32(uint32_t(v >> 32)); }

// dataBytes is how much sample data is really written, declaredData what the data chunk claims.
// Keeping them apart lets a case build a header that disagrees with its contents.
std::string wav(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t dataBytes, uint32_t declaredData,
                bool zeroByteRate = false) {
    // Bytes per sample frame across all channels: 2 channels of 16 bits give 4, so 44100 Hz needs
    // 176400 bytes per second.
    uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    std::string fmt =
        u16(1) + u16(channels) + u32(rate) + u32(zeroByteRate ? 0 : rate * block) + u16(block) + u16(bits);
    // Counted from the start of the file, the fmt fields fill bytes 20 to 35, "data" starts at 36
    // and the samples at 44. The truncation cases cut at these offsets, so a change to this layout
    // must move their cuts too.
    std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(declaredData) + std::string(dataBytes, '\x80');
    // The RIFF size counts the bytes really present after the first 8, even when declaredData says
    // otherwise.
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// An Ogg page: header, one segment, the packet.
std::string oggPage(uint64_t granule, uint32_t serial, const std::string& packet) {
    std::string p = "OggS";
    p += '\0';    // version
    p += '\x02';  // first page of the stream
    // After the granule and serial come the page sequence number and the checksum, both 0 on each
    // page built here. The reader must therefore accept pages without checking either.
    p += u64(granule) + u32(serial) + u32(0) + u32(0);
    p += char(1);
    // One length byte describes the whole packet, so a packet must stay below 255 bytes; a longer
    // one would need more segments.
    p += char(packet.size());
    return p + packet;
}

class AudioTest : public testsupport::AssetEngineTest {
protected:
    AudioTest() : AssetEngineTest(kAssets) {}
    AudioSource* source(const std::string& name, const char* clip = kPhrase) {
        auto* s = engine().CreateObject(name)->AddComponent<AudioSource>();
        if (clip) s->setClip(clip);
        return s;
    }
    // Reduces the current engine's whole log to its kind names, so a test can compare the exact
    // order of events in one expectation. Entries from earlier steps count too unless the log was
    // cleared.
    std::vector<std::string> kinds() {
        std::vector<std::string> out;
        for (const auto& e : AudioLog::entries(engine())) out.push_back(AudioLogEntry::kindName(e.kind));
        return out;
    }
    // Streamed into an expectation, this runs only when that expectation fails, and then shows
    // which lines were logged.
    static std::string logDump() {
        std::string s;
        for (const auto& l : eng::Log::lines()) s += l + "\n";
        return s;
    }
};

TEST_F(AudioTest, ClipsResolveNamesWithSpacesAndDotsAndReadTheirLength) {
    auto clip = AudioClip::load(kPhrase);
    ASSERT_TRUE(clip);
    // Only the last path part is kept, with its dot: cutting at the dot as if an extension
    // followed would leave just "28".
    EXPECT_EQ(clip->name, "28.signature phrase");
    EXPECT_DOUBLE_EQ(clip->length, 0.5);
    EXPECT_EQ(clip->sampleRate, 1000);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(AudioClip::load(kPhrase), clip);  // shared per engine

    // A file without a readable header: the side-car gives the length, else it is 0.
    auto title = AudioClip::load("Sound/BGM/Title Theme");
    ASSERT_TRUE(title);
    EXPECT_DOUBLE_EQ(title->length, 12.5);
    auto unknown = AudioClip::load("Sound/BGM/No Length");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->length, 0.0);

    // Missing: null, logged once as a warning, no error.
    EXPECT_FALSE(AudioClip::load("Sound/Effect/29.not here"));
    EXPECT_TRUE(eng::Log::contains("29.not here"));
    EXPECT_EQ(eng::Log::errorCount(), 0u) << logDump();
}

TEST_F(AudioTest, WavHeadersTable) {
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        double seconds;
    };
    // Length is data bytes divided by rate times block: 176400 / (44100 * 4) = 1 s. When the
    // header claims more than is there, the bytes present count, so 100 bytes at 1000 per second
    // give 0.1 s and not 0.9. Cutting at 30 leaves 10 of the 16 fmt bytes; cutting at 36 ends just
    // before "data".
    const Case cases[] = {
        {"16-bit stereo 44.1 kHz, 1 s", wav(44100, 2, 16, 176400, 176400), true, 1.0},
        {"byte rate 0 computed from rate and block", wav(8000, 1, 8, 4000, 4000, true), true, 0.5},
        {"streamed: data size 0xFFFFFFFF counts the bytes present", wav(1000, 1, 8, 250, 0xFFFFFFFFu), true, 0.25},
        {"declared longer than the file", wav(1000, 1, 8, 100, 900), true, 0.1},
        {"truncated inside fmt", wav(1000, 1, 8, 10, 10).substr(0, 30), false, 0},
        {"no data chunk", wav(1000, 1, 8, 0, 0).substr(0, 36), false, 0},
        {"not RIFF", "RIFX" + wav(1000, 1, 8, 10, 10).substr(4), false, 0},
        {"empty", "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at a value no case expects, so a reader that returns true without setting the
        // length fails.
        double s = -1;
        int rate = 0, ch = 0;
        EXPECT_EQ(AudioClip::readWav(c.bytes, s, rate, ch), c.ok);
        if (c.ok) {
            EXPECT_NEAR(s, c.seconds, 1e-9);
        }
    }
}

TEST_F(AudioTest, OggLengthsFromTheLastPage) {
    const uint32_t serial = 7;
    // The identification packet: type byte 1 and "vorbis", version 0, 2 channels, then the rate
    // that turns granules into seconds.
    std::string vorbisId = std::string("\x01vorbis", 7) + u32(0) + char(2) + u32(44100) + std::string(13, '\0');
    std::string vorbis =
        oggPage(0, serial, vorbisId) + oggPage(44100, serial, "x") + oggPage(88200 + 22050, serial, "y");
    double s = 0;
    int rate = 0, ch = 0;
    ASSERT_TRUE(AudioClip::readOgg(vorbis, s, rate, ch));
    // The last granule is 88200 + 22050 = 110250, and 110250 / 44100 = 2.5. Stopping at the middle
    // page would give 1.0.
    EXPECT_DOUBLE_EQ(s, 2.5);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(ch, 2);

    // Opus counts 48 kHz samples after the pre-skip; a page of another stream is not ours.
    std::string opusId = std::string("OpusHead") + char(1) + char(1) + u16(312) + u32(24000) + u16(0) + char(0);
    std::string opus = oggPage(0, serial, opusId) + oggPage(48000 + 312, serial, "a") + oggPage(999999, 99, "b");
    ASSERT_TRUE(AudioClip::readOgg(opus, s, rate, ch));
    // (48312 - 312) / 48000 = 1.0. Dividing by the header's 24000 would give 2, and taking the
    // final page, which has serial 99, would give over 20 s.
    EXPECT_DOUBLE_EQ(s, 1.0);

    // 20 bytes end inside the 28-byte page header. The next call has a complete page, but its
    // packet starts with neither codec's mark.
    EXPECT_FALSE(AudioClip::readOgg(vorbis.substr(0, 20), s, rate, ch));
    EXPECT_FALSE(AudioClip::readOgg(oggPage(0, serial, "not a codec header"), s, rate, ch));
}

TEST_F(AudioTest, PlayRunsInRealTimeUntilTheClipEndsUnlessLooping) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        // Each round needs its own engine, or the first round's source and log entries would show
        // up in the second.
        freshEngine();
        auto* s = source("Se");
        s->loop = loop;
        s->setVolume(0.7f);
        // The volume change above was logged as well; clearing it makes "play" the first entry
        // that kinds() returns.
        AudioLog::clear(engine());
        // Sound does not slow down with the game: at time scale 0 it still ends.
        engine().setTimeScale(0);
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        EXPECT_EQ(s->time(), 0.0);
        auto plays = AudioLog::plays(engine());
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].clip, kPhrase);
        EXPECT_FLOAT_EQ(plays[0].volume, 0.7f);
        EXPECT_EQ(plays[0].source.get(), s->gameObject());
        EXPECT_EQ(plays[0].sourcePath, "Se");

        engine().runFrames(15);  // 0.25 s
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time(), 0.25, 1e-9);
        // 15 + 18 = 33 frames at 60 per second is 0.55 s, just past the 0.5 s clip.
        engine().runFrames(18);  // 0.55 s in all
        EXPECT_EQ(s->isPlaying(), loop);
        if (loop) {
            // The position wraps, 0.55 - 0.5 = 0.05, and the wrap itself logs neither an "end" nor
            // another "play".
            EXPECT_NEAR(s->time(), 0.05, 1e-6);
            EXPECT_EQ(kinds(), (std::vector<std::string>{"play"}));
        } else {
            EXPECT_EQ(s->time(), 0.0);
            EXPECT_EQ(kinds(), (std::vector<std::string>{"play", "end"}));
        }
        s->Stop();
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(kinds().back(), loop ? "stop" : "end");  // stopping a silent source logs nothing
    }
}

TEST_F(AudioTest, AnInactiveObjectIsSilentAndPlayOnAwakePlaysEachTimeItIsShown) {
    auto* bgm = source("Bgm");
    bgm->loop = true;
    bgm->Play();
    engine().runFrames(3);
    bgm->gameObject()->SetActive(false);
    EXPECT_FALSE(bgm->isPlaying());
    EXPECT_EQ(kinds(), (std::vector<std::string>{"play", "stop"}));
    bgm->Play();  // refused while hidden
    EXPECT_FALSE(bgm->isPlaying());
    bgm->gameObject()->SetActive(true);
    EXPECT_FALSE(bgm->isPlaying());  // no play-on-enable: stays silent

    // An object that starts hidden with playOnAwake: plays when shown, again after a hide.
    GameObject* o = engine().CreateObject("Voice");
    // Hidden before the source is added, so nothing can start before the object is first shown.
    o->SetActive(false);
    auto* v = o->AddComponent<AudioSource>();
    v->setClip(kPhrase);
    v->playOnAwake = true;
    engine().runFrames(2);
    EXPECT_FALSE(v->isPlaying());
    o->SetActive(true);
    EXPECT_TRUE(v->isPlaying());
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_TRUE(v->isPlaying());
    // One play from bgm and two from v, one for each time it was shown. The refused Play left no
    // entry.
    EXPECT_EQ(AudioLog::plays(engine()).size(), 3u);

    // A hidden parent silences the child too, and a disabled source stops at the next frame.
    GameObject* parent = engine().CreateObject("Parent");
    auto* child = engine().CreateObject("Child", parent)->AddComponent<AudioSource>();
    child->setClip(kPhrase);
    child->Play();
    parent->SetActive(false);
    EXPECT_FALSE(child->isPlaying());
    v->setEnabled(false);
    // Disabling the component takes effect in the frame update, so a step is needed here, whereas
    // hiding an object above silenced its source at once.
    engine().step();
    EXPECT_FALSE(v->isPlaying());
}

TEST_F(AudioTest, AMissingClipPlaysNothingAndIsNoError) {
    auto* s = source("Se", "Sound/Effect/not here");
    EXPECT_FALSE(s->hasClip());
    // A clip that fails to load leaves an empty path, not the name that was asked for.
    EXPECT_EQ(s->clipPath(), "");
    s->Play();
    s->Play();
    s->PlayOneShot("Sound/Effect/also missing");
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(AudioLog::entries(engine()).empty());
    engine().runFrames(5);
    EXPECT_EQ(eng::Log::errorCount(), 0u) << logDump();
    EXPECT_EQ(engine().errorCount(), 0u);
}

TEST_F(AudioTest, VolumeIsClampedLoggedAndScalesOneShots) {
    auto* s = source("Se");
    s->setVolume(1.5f);
    EXPECT_EQ(s->volume, 1.0f);  // already 1: no change, nothing logged
    s->setVolume(-2);
    EXPECT_EQ(s->volume, 0.0f);
    s->setVolume(0.5f);
    // The one-shot's own scale multiplies the source volume: 0.5 * 0.5 = 0.25, the value logged
    // last.
    s->PlayOneShot("Sound/BGM/Title Theme", 0.5f);
    EXPECT_FALSE(s->isPlaying());  // a one-shot leaves the source as it was
    EXPECT_EQ(s->clipPath(), kPhrase);
    // A tween writing the field directly: heard clamped.
    s->volume = 3;
    // Writing the field bypasses setVolume, so the limit is applied when the volume is read and
    // nothing is logged. Mute then overrides it.
    EXPECT_EQ(s->heardVolume(), 1.0f);
    s->mute = true;
    EXPECT_EQ(s->heardVolume(), 0.0f);

    // Three entries: the first setVolume changed nothing, and the direct field write and the mute
    // are not logged. The second call is logged with its clamped 0, not the -2 passed in.
    const auto& log = AudioLog::entries(engine());
    ASSERT_EQ(kinds(), (std::vector<std::string>{"volume", "volume", "oneshot"}));
    EXPECT_FLOAT_EQ(log[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(log[1].volume, 0.5f);
    EXPECT_EQ(log[2].clip, "Sound/BGM/Title Theme");
    EXPECT_FLOAT_EQ(log[2].volume, 0.25f);
}

TEST_F(AudioTest, ScenesPlaceSourcesThatPlayWhenLoaded) {
    ASSERT_TRUE(engine().LoadSceneNow("AnimScene"));
    auto* bgm = engine().FindPath("Bgm")->GetComponent<AudioSource>();
    ASSERT_TRUE(bgm);
    // No frame has run since the load, so the source must have started during loading.
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_TRUE(bgm->loop);
    EXPECT_FLOAT_EQ(bgm->volume, 0.8f);
    EXPECT_EQ(bgm->clip->name, "28.signature phrase");
    auto playing = AudioLog::playing(engine());
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0], bgm);

    // A scene change silences the old scene's sources; the log runs on across scenes.
    const size_t before = AudioLog::entries(engine()).size();
    engine().LoadSceneNow("AnimScene");
    const auto& log = AudioLog::entries(engine());
    ASSERT_GT(log.size(), before);
    EXPECT_EQ(AudioLogEntry::kindName(log[before].kind), std::string("stop"));
    // Loading the same scene again starts its source again; a count of 2 would mean the old one
    // was still playing.
    EXPECT_EQ(AudioLog::playing(engine()).size(), 1u);
}

}  // namespace audiotest
