// Sounds: the Sound.res table, play handles and volumes without a device; the mixer itself
// where SDL's dummy audio driver opens.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/kxengine/EngineParts.h"
#include "platform/kxengine/ResScript.h"
#include "platform/kxengine/Sound.h"
#include "platform/kxengine/SoundHandles.h"
#include "platform/kxengine/SoundTable.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/PackBuilder.h"
#include "tests/support/TempDir.h"

namespace {

// The text is passed with its length, and "Sound.res" is the name that log messages quote.
std::unique_ptr<kx::CResScript> ParseScript(const std::string& text, test::CaptureLog* pLog = nullptr)
{
    return std::unique_ptr<kx::CResScript>(kx::CResScript::Parse(text.data(), text.size(), "Sound.res", pLog));
}

void PutLE(std::string& out, uint32_t uValue, int nBytes)
{
    // Writes the lowest nBytes bytes, lowest first, and drops the rest: 0xE000 in two bytes
    // becomes 00 E0.
    for (int i = 0; i < nBytes; ++i)
        out.push_back(static_cast<char>((uValue >> (8 * i)) & 0xFF));
}

// A mono 16-bit PCM WAV of a square wave.
std::string Wav(int nSamples, int nRate = 22050)
{
    std::string data;
    // The level flips every 25 samples, so one period is 50 samples, or 441 Hz at the default
    // rate. As signed 16-bit values the two levels are -8192 and 8192.
    for (int i = 0; i < nSamples; ++i)
        PutLE(data, (i / 25) % 2 ? 0x2000u : 0xE000u, 2);
    std::string out = "RIFF";
    // This field counts everything after itself: 4 bytes for "WAVE", 24 for the format chunk and 8
    // for the data chunk's head make 36. With 100 samples the data is 200 bytes, the field 236 and
    // the whole file 244.
    PutLE(out, static_cast<uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, 1, 2);  // mono
    PutLE(out, static_cast<uint32_t>(nRate), 4);
    // Bytes per second: two for each mono sample, so 44100 at the default rate.
    PutLE(out, static_cast<uint32_t>(nRate * 2), 4);
    // Bytes per sample frame, then bits per sample. Both have to agree with the two bytes written
    // for each sample above.
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

TEST(SoundTable, ReadsIdsFilesOwnVolumesAndMusicFlags)
{
    test::CaptureLog log;
    // Besides plain entries, the script has volumes outside 0 to 100, a group with sounds inside
    // it, a nested sound that repeats id 3001, and a sound without a file.
    auto pScript = ParseScript("Click : sound #3001 {\n"
                               "    src = \"Sound\\Click.wav\"\n"
                               "}\n"
                               "Loud : sound #3002 {\n"
                               "    src = \"Sound\\Loud.wav\"\n"
                               "    volume = 150\n"
                               "}\n"
                               "Quiet : sound #3003 {\n"
                               "    src = \"Sound\\Quiet.wav\"\n"
                               "    volume = -4\n"
                               "}\n"
                               "Title : music #9001 {\n"
                               "    src = \"Music\\Title.ogg\"\n"
                               "    volume = 60\n"
                               "    music = 1\n"
                               "}\n"
                               "Group {\n"
                               "    Nested : sound #3004 {\n"
                               "        src = \"Sound\\Nested.wav\"\n"
                               "    }\n"
                               "    Shadow : sound #3001 {\n"
                               "        src = \"Sound\\Shadow.wav\"\n"
                               "    }\n"
                               "}\n"
                               "Silent : sound #3005 {\n"
                               "    volume = 20\n"
                               "}\n",
                               &log);
    ASSERT_NE(pScript, nullptr);
    kx::CSoundTable table;
    table.Load(pScript.get(), &log);

    // Seven entries carry an id. The nested repeat of 3001 and the one without a file do not
    // count, which leaves five.
    EXPECT_EQ(table.GetCount(), 5);
    struct Expect {
        int nId;
        const char* szSrc;
        int nVolume;
        bool bMusic;
    };
    // A missing volume reads as 100, while 150 and -4 are brought to the nearest end of the range.
    // Id 3001 must still give Click.wav, not the file of the repeated entry.
    for (const Expect& e : {Expect{3001, "Sound\\Click.wav", 100, false}, Expect{3002, "Sound\\Loud.wav", 100, false},
                            Expect{3003, "Sound\\Quiet.wav", 0, false}, Expect{9001, "Music\\Title.ogg", 60, true},
                            Expect{3004, "Sound\\Nested.wav", 100, false}}) {
        SCOPED_TRACE(e.nId);
        const kx::SSoundRecord* pRec = table.Find(e.nId);
        ASSERT_NE(pRec, nullptr);
        EXPECT_EQ(pRec->strSrc, e.szSrc);
        EXPECT_EQ(pRec->nVolume, e.nVolume);
        EXPECT_EQ(pRec->bMusic, e.bMusic);
    }
    // An entry without src is left out of the table, and the error names its id, so the script's
    // author can find it.
    EXPECT_EQ(table.Find(3005), nullptr);
    EXPECT_TRUE(log.HasError("3005"));
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_EQ(table.Find(1234), nullptr);

    // Loading replaces what the table held, so a null script leaves it empty.
    table.Load(nullptr, &log);
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(SoundTable, AScriptWithNoSoundSaysSo)
{
    struct Case {
        const char* szWhy;
        std::string strText;
    };
    // Two ways to end up with no sound: nothing in the script, or entries that are all left out.
    const Case cases[] = {
        {"an empty file", ""},
        {"only sounds without their files", "Silent : sound #3005 {\n    volume = 20\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        test::CaptureLog log;
        auto pScript = ParseScript(c.strText, &log);
        // An empty text still parses to a script object, so the message checked below comes from
        // the table and not from the parser.
        ASSERT_NE(pScript, nullptr);
        kx::CSoundTable table;
        table.Load(pScript.get(), &log);
        EXPECT_EQ(table.GetCount(), 0);
        EXPECT_TRUE(log.HasError("Sound.res: no sounds, the game runs silent")) << ::testing::PrintToString(log.errors);
    }
}

TEST(SoundTable, MixerVolumeScalesMasterTimesOwnToTheMixerRange)
{
    struct Case {
        int nMaster;
        int nOwn;
        int nMixer;
    };
    // Two percentages are multiplied and scaled to 0 to 128: 50 x 50 is a quarter, so 32. 1 x 100
    // gives 1.28, which comes out as 1. Values outside 0 to 100 count as the nearest end, so 150
    // acts as 100 and -10 as 0.
    for (const Case& c : {Case{100, 100, 128}, Case{0, 100, 0}, Case{100, 0, 0}, Case{50, 100, 64}, Case{50, 50, 32},
                          Case{1, 100, 1}, Case{150, 100, 128}, Case{-10, 100, 0}, Case{100, 250, 128}}) {
        EXPECT_EQ(kx::CSoundTable::MixerVolume(c.nMaster, c.nOwn), c.nMixer) << c.nMaster << " x " << c.nOwn;
    }
}

TEST(SoundHandles, EveryPlayGetsANewHandleAndOnlyTheLatestFindsItsChannel)
{
    // Four channels, numbered 0 to 3. The set collects the handles from the first part of the
    // test, and an insert that fails means that a handle was given out twice.
    kx::CSoundHandles handles(4);
    std::set<int> seen;
    int nFirst = handles.Open(2);
    ASSERT_GE(nFirst, 0);
    seen.insert(nFirst);
    EXPECT_EQ(handles.ChannelOf(nFirst), 2);

    // The same channel again: a new handle, and the old one no longer reaches it.
    int nSecond = handles.Open(2);
    EXPECT_TRUE(seen.insert(nSecond).second);
    EXPECT_EQ(handles.ChannelOf(nSecond), 2);
    EXPECT_EQ(handles.ChannelOf(nFirst), -1);

    // Ten rounds over the four channels. Together with the two handles above, 42 plays must give
    // 42 different handles.
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(seen.insert(handles.Open(i % 4)).second);

    int nLast = handles.Open(1);
    // Close takes a channel, not a handle. It ends whichever handle the channel has at that
    // moment, here nLast.
    handles.Close(1);
    EXPECT_EQ(handles.ChannelOf(nLast), -1);
    int nKept = handles.Open(3);
    handles.CloseAll();
    EXPECT_EQ(handles.ChannelOf(nKept), -1);

    // Channels outside 0 to 3 get -1 and no handle, and looking up -1 or a handle that was not
    // given out gives -1 as well.
    EXPECT_EQ(handles.Open(-1), -1);
    EXPECT_EQ(handles.Open(4), -1);
    EXPECT_EQ(handles.ChannelOf(-1), -1);
    EXPECT_EQ(handles.ChannelOf(INT_MAX), -1);
}

TEST(SoundHandles, HandlesStayNonNegativeAcrossTheSerialWrap)
{
    // INT_MAX / 32 is 67108863, and 67108863 * 32 + 31 is exactly INT_MAX. A higher serial
    // combined with 32 channels would no longer fit in an int, so starting here puts the wrap
    // inside the loop.
    kx::CSoundHandles handles(32, INT_MAX / 32);
    // 100 plays pass over every channel at least three times, so there are handles from before and
    // after the wrap. A negative one would look like the -1 of a refused play.
    for (int i = 0; i < 100; ++i) {
        int nChannel = i % 32;
        int nHandle = handles.Open(nChannel);
        ASSERT_GE(nHandle, 0);
        EXPECT_EQ(handles.ChannelOf(nHandle), nChannel);
    }
}

TEST(SoundOpen, RefusesMissingScriptFilesOrChannelCount)
{
    test::CaptureLog log;
    auto pScript = ParseScript("Click : sound #1 {\n    src = \"a.wav\"\n}\n");
    // Starts as a pointer that is not null and is not followed, so the check below proves that a
    // refused call writes null to it.
    ISound* pSound = reinterpret_cast<ISound*>(1);
    EXPECT_EQ(kx::NewSound(nullptr, nullptr, 32, &log, &pSound), nullptr);
    EXPECT_EQ(pSound, nullptr);
    EXPECT_EQ(kx::NewSound(pScript.get(), nullptr, 32, &log, &pSound), nullptr);
    // The output pointer itself may be null, and the refusal must still return normally.
    EXPECT_EQ(kx::NewSound(nullptr, nullptr, 32, &log, nullptr), nullptr);
    EXPECT_FALSE(log.errors.empty());
}

TEST(SoundOpen, OnlyAWritablePlaybackDeviceCountsAsASoundCard)
{
    struct Case {
        const char* szName;
        std::vector<std::string> nodes;
        bool bCard;
    };
    // In these device names the last letter tells the direction, c for capture and p for playback,
    // and the number after C is the card. A playback node on any card is enough, so pcmC1D3p
    // counts although card 0 only records.
    const Case cases[] = {
        {"no folder", {}, false},
        {"controls, timers and capture only", {"controlC0", "timer", "seq", "pcmC0D0c"}, false},
        {"a playback device", {"controlC0", "pcmC0D0c", "pcmC0D0p"}, true},
        {"a second card's playback", {"pcmC0D0c", "pcmC1D3p"}, true},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        // The first case has no nodes, so nothing is written and the snd folder does not exist at
        // all.
        for (const std::string& node : c.nodes)
            dir.Write("snd/" + node, "");
        EXPECT_EQ(kx::HasPlaybackDevice((dir.Str() + "/snd").c_str()), c.bCard) << c.szName;
    }
    // Root passes the write check whatever the file mode says, so this part only means something
    // for an ordinary user.
    if (geteuid() != 0) {
        // One the player may not write to, as when not in the audio group.
        test::TempDir dir;
        const std::string node = dir.Write("snd/pcmC0D0p", "");
        chmod(node.c_str(), 0444);
        EXPECT_FALSE(kx::HasPlaybackDevice((dir.Str() + "/snd").c_str()));
    }
}

// Restores an environment variable at the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* szName, const char* szValue) : m_szName(szName)
    {
        // The old value is copied, since the pointer from getenv may stop being valid once the
        // variable changes.
        if (const char* szOld = std::getenv(szName))
            m_old = szOld;
        // A null value removes the variable for the scope, which is not the same as setting it to
        // an empty text.
        if (szValue)
            setenv(szName, szValue, 1);
        else
            unsetenv(szName);
    }
    ~ScopedEnv()
    {
        // Puts the old value back, or removes the variable if it did not exist before the scope.
        if (m_old)
            setenv(m_szName, m_old->c_str(), 1);
        else
            unsetenv(m_szName);
    }

private:
    // Only the pointer is kept, so the name must outlive this object. A string literal does.
    const char* m_szName;
    // Empty when the variable was not set, which keeps that case apart from a variable set to an
    // empty text.
    std::optional<std::string> m_old;
};

// What the terminal received on stderr while fn ran.
template <class F>
std::string CaptureStderr(F fn)
{
    test::TempDir dir;
    const std::string path = dir.Write("stderr.txt", "");
    // Text buffered before the swap belongs to the real terminal, so it is flushed before
    // descriptor 2 changes.
    std::fflush(stderr);
    const int nSaved = dup(2);
    const int nFile = open(path.c_str(), O_WRONLY);
    // Redirecting the descriptor itself also catches what C libraries write, not only what goes
    // through C++ streams. Once copied, nFile is no longer needed and can be closed.
    dup2(nFile, 2);
    close(nFile);
    fn();
    // The second flush has to come before descriptor 2 is restored, or text still in the buffer
    // would reach the terminal and be missing from the result.
    std::fflush(stderr);
    dup2(nSaved, 2);
    close(nSaved);
    return dir.Read("stderr.txt");
}

TEST(SoundOpen, WithoutAnyDeviceTheGameRunsSilentAndSaysSoInTheLogOnly)
{
    // With a real playback device the mixer would open, and there would be no silent case to look
    // at.
    if (kx::HasPlaybackDevice("/dev/snd"))
        GTEST_SKIP() << "this machine has a sound card";
    auto pScript = ParseScript("Click : sound #3001 {\n    src = \"Sound\\Click.wav\"\n}\n");
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFolder(dir.Str() + "/VSound", {{"Sound/Click.wav", Wav(100)}}));
    test::CaptureLog log;
    IFileSystem* pFs = nullptr;
    std::unique_ptr<kx::CEngineObject> pFsObject(kx::NewFileSystem((dir.Str() + "/VSound").c_str(), false, &log, &pFs));
    ASSERT_NE(pFs, nullptr);
    // The mixer's library comes with a device only (it stays once loaded, as by a test before).
    auto mixerLoaded = [] {
        // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking does
        // not load it. A handle found this way still counts as a reference, hence the dlclose.
        void* pLib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (pLib)
            dlclose(pLib);
        return pLib != nullptr;
    };
    // Another test in the same process may have loaded the mixer already, so the check at the end
    // only applies if it was absent here.
    const bool bMixerBefore = mixerLoaded();

    // A driver that does not exist, and SDL's own choice on this machine.
    for (const char* szDriver : {"no-such-driver", static_cast<const char*>(nullptr)}) {
        ScopedEnv driver("SDL_AUDIODRIVER", szDriver);
        test::CaptureLog soundLog;
        ISound* pSound = nullptr;
        std::unique_ptr<kx::CEngineObject> pObject;
        const std::string strTerminal = CaptureStderr(
            [&] { pObject.reset(kx::NewSound(pScript.get(), pFs, 8, &soundLog, &pSound)); });
        // No device node was found, yet sound opened, for example through a sound server. The
        // silent case cannot be tested then.
        if (pSound)
            GTEST_SKIP() << "a sound server answered";
        EXPECT_EQ(strTerminal, "") << (szDriver ? szDriver : "SDL's choice");
        // Running without sound is a normal state, so it is one ordinary log line and not an
        // error.
        EXPECT_TRUE(soundLog.errors.empty()) << soundLog.errors[0];
        ASSERT_EQ(soundLog.lines.size(), 1u);
        EXPECT_NE(soundLog.lines[0].find("running silent"), std::string::npos) << soundLog.lines[0];
    }
    if (!bMixerBefore) {
        EXPECT_FALSE(mixerLoaded());
    }
}

// The mixer over SDL's dummy driver, which plays into nothing in real time.
class SoundDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the change, because TearDown has to give later tests the same environment
        // back.
        const char* szOld = std::getenv("SDL_AUDIODRIVER");
        if (szOld)
            m_oldDriver = szOld;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // At 22050 samples a second, Click lasts about 0.09 seconds, Hum about 0.18 and each track
        // one second. Broken.wav starts like a WAV but has no valid chunks.
        ASSERT_TRUE(test::WriteFolder(m_dir.Str() + "/VSound", {{"Sound/Click.wav", Wav(2000)},
                                                               {"Sound/Hum.wav", Wav(4000)},
                                                               {"Sound/Broken.wav", "RIFF then nothing a mixer could read"},
                                                               {"Music/Title.wav", Wav(22050)},
                                                               {"Music/Battle.wav", Wav(22050)}}));
        m_pFsObject.reset(kx::NewFileSystem((m_dir.Str() + "/VSound").c_str(), false, &m_log, &m_pFs));
        ASSERT_NE(m_pFsObject, nullptr);
        // Six entries, all with a file name, so they all enter the table. Hum's path differs in
        // case from the file on disk, and Missing names a file that was not written.
        m_pScript = ParseScript("Click : sound #3001 {\n    src = \"Sound\\Click.wav\"\n}\n"
                                "Hum : sound #3002 {\n    src = \"sound\\hum.WAV\"\n    volume = 40\n}\n"
                                "Broken : sound #3003 {\n    src = \"Sound\\Broken.wav\"\n}\n"
                                "Missing : sound #3004 {\n    src = \"Sound\\None.wav\"\n}\n"
                                "Title : music #9001 {\n    src = \"Music\\Title.wav\"\n    music = 1\n}\n"
                                "Battle : music #9002 {\n    src = \"Music\\Battle.wav\"\n    music = 1\n}\n");
        ASSERT_NE(m_pScript, nullptr);
    }

    void TearDown() override
    {
        // The sound goes first, while the dummy driver is still selected and the file system and
        // script it was made from still exist.
        m_pSoundObject.reset();
        if (m_oldDriver)
            setenv("SDL_AUDIODRIVER", m_oldDriver->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

    // Null (and the test skipped) when even the dummy driver does not open here.
    kx::CSound* Open(int nChannels)
    {
        // Stays null if the device does not open. The returned pointer is only borrowed:
        // m_pSoundObject owns the sound, and a second Open would replace it.
        ISound* pOut = nullptr;
        m_pSoundObject.reset(kx::NewSound(m_pScript.get(), m_pFs, nChannels, &m_log, &pOut));
        return static_cast<kx::CSound*>(pOut);
    }

    // Declared first, so the folder is removed after everything that reads from it is gone.
    test::TempDir m_dir;
    test::CaptureLog m_log;
    std::optional<std::string> m_oldDriver;
    std::unique_ptr<kx::CEngineObject> m_pFsObject;
    IFileSystem* m_pFs = nullptr;
    std::unique_ptr<kx::CResScript> m_pScript;
    std::unique_ptr<kx::CEngineObject> m_pSoundObject;
};

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test
// itself. It also declares pSound in the test's own scope.
#define OPEN_OR_SKIP(pSound, nChannels)                                   \
    kx::CSound* pSound = Open(nChannels);                                 \
    if (!pSound)                                                          \
        GTEST_SKIP() << "the dummy audio driver does not open here"

TEST_F(SoundDevice, PlaysKnownSoundsWithFreshHandlesAndRefusesTheRest)
{
    OPEN_OR_SKIP(pSound, 32);
    // The broken and missing files count too: the table is filled from the script alone, and a bad
    // file only shows when it is played.
    EXPECT_EQ(pSound->GetTable().GetCount(), 6);
    int nA = pSound->Play(3001, 0, 0, 0);
    int nB = pSound->Play(3001, 0, 0, 0);
    int nC = pSound->Play(3002, 1, 0, 0);
    EXPECT_GE(nA, 0);
    EXPECT_GE(nB, 0);
    EXPECT_GE(nC, 0);
    // Two plays of the same sound are separate, each with its own handle, so one can be stopped
    // without the other.
    EXPECT_NE(nA, nB);
    EXPECT_NE(nB, nC);
    pSound->Stop(nC);
    // Stopping a handle that has already ended, or -1 from a refused play, must simply do nothing.
    pSound->Stop(nC);
    pSound->Stop(-1);

    EXPECT_EQ(pSound->Play(1234, 0, 0, 0), -1);
    EXPECT_EQ(pSound->Play(9001, 0, 0, 0), -1);  // tracks stream, they are not effects
    EXPECT_TRUE(m_log.HasError("9001"));
}

TEST_F(SoundDevice, BrokenOrMissingFilesAreRefusedAndLoggedOnce)
{
    OPEN_OR_SKIP(pSound, 8);
    // Each bad sound is tried three times and refused each time, but only the first failure may be
    // logged. A sound triggered over and over would otherwise fill the log.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pSound->Play(3003, 0, 0, 0), -1);
        EXPECT_EQ(pSound->Play(3004, 0, 0, 0), -1);
    }
    int nBroken = 0;
    int nMissing = 0;
    for (const std::string& line : m_log.errors) {
        // The comparison adds 1 for each error line that contains the id.
        nBroken += line.find("3003") != std::string::npos;
        nMissing += line.find("3004") != std::string::npos;
    }
    EXPECT_EQ(nBroken, 1);
    EXPECT_EQ(nMissing, 1);
    // The refusals above must not stop a good sound from playing.
    EXPECT_GE(pSound->Play(3001, 0, 0, 0), 0);
}

TEST_F(SoundDevice, StaleHandleCannotStopALaterSoundOnTheSameChannel)
{
    // With a single channel, every new sound has to use the one the old handle pointed to.
    OPEN_OR_SKIP(pSound, 1);
    int nFirst = pSound->Play(3002, 1, 0, 0);
    ASSERT_GE(nFirst, 0);
    EXPECT_EQ(pSound->Play(3001, 0, 0, 0), -1);  // the one channel is busy

    // Frees the only channel, so the next play can take it and get a new handle.
    pSound->Stop(nFirst);
    int nSecond = pSound->Play(3002, 1, 0, 0);
    ASSERT_GE(nSecond, 0);
    EXPECT_NE(nSecond, nFirst);

    // If Stop went by channel alone, this old handle would end the second sound, and the Play
    // below would succeed instead of giving -1.
    pSound->Stop(nFirst);
    EXPECT_EQ(pSound->Play(3001, 0, 0, 0), -1);  // the second sound still holds the channel
    // StopAll needs no handle, and the play after it shows that the channel is free again.
    pSound->StopAll();
    EXPECT_GE(pSound->Play(3001, 0, 0, 0), 0);
}

TEST_F(SoundDevice, MusicStreamsReplacesTheTrackAndStops)
{
    OPEN_OR_SKIP(pSound, 8);
    // The volume is set before there is any track, so this has to work with no music loaded.
    pSound->SetMusicVolume(50);
    pSound->PlayMusic(9001, 1);
    EXPECT_EQ(pSound->GetMusicId(), 9001);
    EXPECT_TRUE(pSound->IsMusicPlaying());

    // A new track takes over without a StopMusic in between, and the id changes with it.
    pSound->PlayMusic(9002, 1);
    EXPECT_EQ(pSound->GetMusicId(), 9002);
    EXPECT_TRUE(pSound->IsMusicPlaying());

    pSound->PauseMusic(true);
    pSound->PauseMusic(false);
    pSound->PlayMusic(3001, 1);  // an effect is not a track: the current one plays on
    EXPECT_EQ(pSound->GetMusicId(), 9002);

    pSound->StopMusic();
    // Id 0 means that no track is current.
    EXPECT_EQ(pSound->GetMusicId(), 0);
    EXPECT_FALSE(pSound->IsMusicPlaying());

    // StopAll ends the music as well as the effects, so the track id is cleared here without
    // StopMusic.
    pSound->PlayMusic(9001, 0);
    pSound->StopAll();
    EXPECT_EQ(pSound->GetMusicId(), 0);
}

TEST_F(SoundDevice, ReleasedSoundPlaysNothing)
{
    OPEN_OR_SKIP(pSound, 8);
    pSound->PauseSound(true);
    // A sound started while effects are paused still gets a valid handle.
    int nHandle = pSound->Play(3001, 1, 0, 0);
    EXPECT_GE(nHandle, 0);
    pSound->PauseSound(false);
    pSound->SetSoundVolume(0);
    // Release shuts the sound down, but m_pSoundObject still owns the object, so the calls below
    // reach a live object and must be refused or do nothing.
    pSound->Release();
    EXPECT_EQ(pSound->Play(3001, 0, 0, 0), -1);
    pSound->PlayMusic(9001, 1);
    EXPECT_FALSE(pSound->IsMusicPlaying());
    // The handle is from before the release. Stopping it now, or stopping everything, only has to
    // return normally.
    pSound->Stop(nHandle);
    pSound->StopAll();
}

}  // namespace
