// quarn-render as a musician uses it day to day: the input is never
// overwritten by mistake, clipping is reported, a folder of files renders in
// one command, and it sits in a pipe between sox commands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "RenderTestSupport.h"

namespace {

const std::vector<std::string> kSettings = {"--tail",       "0.2",     "--param",
                                            "Feedback=0.8", "--param", "Mix=0.4"};

std::vector<std::string> with(std::vector<std::string> arguments,
                              const std::vector<std::string>& more = kSettings) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// The render of `input` into `name` in `scratch`, the way every case below
// must come out.
std::vector<float> reference(const ScratchFolder& scratch, const std::string& input,
                             const std::string& name) {
    const RunResult run = runRender(with({input, "-o", scratch / name}), scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    return readAudio(scratch / name).frames;
}

TEST(RenderDailyUse, TheInputIsNeverOverwrittenByMistake) {
    ScratchFolder scratch;
    const std::string input = scratch / "take.wav";
    writeWav(input, testSignal(2, 44100, 0.2));
    const std::vector<unsigned char> original = fileBytes(input);
    symlink(input.c_str(), (scratch / "link.wav").c_str());
    mkdir((scratch / "sub").c_str(), 0755);
    const std::vector<std::string> spellings = {input, scratch / "./take.wav",
                                                scratch / "sub/../take.wav", scratch / "link.wav"};
    for (const std::string& output : spellings) {
        const RunResult run = runRender(with({input, "-o", output}), scratch);
        EXPECT_EQ(run.status, 2) << output;
        EXPECT_EQ(run.err, "quarn-render: output " + output + " is the input file " + input +
                               "; give --in-place to replace it\n");
        EXPECT_EQ(fileBytes(input), original) << output;
    }
    // The other way round: the link as input and the file as output.
    const RunResult viaLink = runRender(with({scratch / "link.wav", "-o", input}), scratch);
    EXPECT_EQ(viaLink.status, 2);
    // A folder render into the input's own folder would overwrite it too.
    const RunResult intoFolder =
        runRender(with({input, scratch / "sub/../take.wav", "-o", scratch.path() + "/"}), scratch);
    EXPECT_EQ(intoFolder.status, 2) << intoFolder.err;
    EXPECT_EQ(fileBytes(input), original);
    EXPECT_EQ(scratch.entries(), (std::vector<std::string>{"link.wav", "sub", "take.wav"}));
}

TEST(RenderDailyUse, InPlaceReplacesTheInputWithItsRender) {
    ScratchFolder scratch;
    writeWav(scratch / "take.wav", testSignal(2, 44100, 0.2));
    writeWav(scratch / "other.wav", testSignal(2, 44100, 0.2));
    const std::vector<float> expected = reference(scratch, scratch / "other.wav", "expected.wav");
    const RunResult run = runRender(
        with({scratch / "take.wav", "-o", scratch / "./take.wav", "--in-place"}), scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readAudio(scratch / "take.wav").frames, expected);
    // Through a symbolic link, the file it points to is replaced and the
    // link stays a link.
    writeWav(scratch / "again.wav", testSignal(2, 44100, 0.2));
    symlink((scratch / "again.wav").c_str(), (scratch / "link.wav").c_str());
    ASSERT_EQ(
        runRender(with({scratch / "link.wav", "-o", scratch / "link.wav", "--in-place"}), scratch)
            .status,
        0);
    EXPECT_EQ(readAudio(scratch / "again.wav").frames, expected);
    struct stat status {};
    ASSERT_EQ(lstat((scratch / "link.wav").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(scratch.entries(), (std::vector<std::string>{"again.wav", "expected.wav", "link.wav",
                                                           "other.wav", "take.wav"}));
}

TEST(RenderDailyUse, ClippingIsReportedForIntegerFormats) {
    ScratchFolder scratch;
    writeWav(scratch / "loud.wav", testSignal(2, 44100, 0.3, 1.6f));
    for (const char* format : {"wav16", "wav24"}) {
        const RunResult run = runRender(
            with({scratch / "loud.wav", "-o", scratch / "out.wav", "--format", format}), scratch);
        EXPECT_EQ(run.status, 0) << run.err;
        // "quarn-render: OUT: 1234 samples clipped (peak 1.734, +4.8 dBFS);
        // --format wav32f keeps them"
        const std::string start = "quarn-render: " + scratch / "out.wav" + ": ";
        ASSERT_EQ(run.err.rfind(start, 0), 0u) << run.err;
        const long count = std::strtol(run.err.c_str() + start.size(), nullptr, 10);
        EXPECT_GT(count, 100) << run.err;
        EXPECT_NE(run.err.find(" samples clipped (peak 1."), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(" dBFS); --format wav32f keeps them\n"), std::string::npos)
            << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // The float file keeps every sample: nothing to report.
    const RunResult kept =
        runRender(with({scratch / "loud.wav", "-o", scratch / "f.wav"}), scratch);
    EXPECT_EQ(kept.status, 0);
    EXPECT_EQ(kept.err, "");
    // A quiet render into 16 bits says nothing either.
    writeWav(scratch / "quiet.wav", testSignal(2, 44100, 0.3, 0.2f));
    const RunResult quiet = runRender(
        with({scratch / "quiet.wav", "-o", scratch / "q.wav", "--format", "wav16"}), scratch);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
}

void writeFile(const std::string& path, const Audio& audio, int format) {
    SF_INFO info{};
    info.channels = audio.channels;
    info.samplerate = audio.sampleRate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_float(file, audio.frames.data(), audio.frameCount());
    sf_close(file);
}

TEST(RenderDailyUse, ABatchOfThreeWithOneBrokenFile) {
    ScratchFolder scratch;
    writeWav(scratch / "a.wav", testSignal(2, 44100, 0.2));
    writeFile(scratch / "b.flac", testSignal(1, 48000, 0.3), SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    std::ofstream(scratch / "c.aiff") << "not a sound file at all";
    writeFile(scratch / "d.aiff", testSignal(2, 22050, 0.2), SF_FORMAT_AIFF | SF_FORMAT_PCM_24);
    const RunResult run = runRender(with({scratch / "a.wav", scratch / "b.flac", scratch / "c.aiff",
                                          scratch / "d.aiff", "-o", scratch / "out/"}),
                                    scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("quarn-render: cannot read " + scratch / "c.aiff" + ": ", 0), 0u)
        << run.err;
    EXPECT_NE(run.err.find("\nquarn-render: 1 of 4 files failed\n"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    ScratchFolder out;
    const std::string folder = scratch / "out";
    EXPECT_EQ(ScratchFolder::entriesOf(folder),
              (std::vector<std::string>{"a.wav", "b.flac", "d.aiff"}));
    // Each is what a render of that file alone gives, in its own format.
    for (const char* name : {"a.wav", "b.flac", "d.aiff"}) {
        const Audio batch = readAudio(folder + "/" + name);
        const std::vector<float> alone = reference(out, scratch / name, name);
        const Audio single = readAudio(out / name);
        EXPECT_EQ(batch.format, single.format) << name;
        EXPECT_EQ(batch.frames, alone) << name;
    }
    // All well: status 0, nothing said; --format gives each the format's
    // extension.
    const RunResult good = runRender(
        with({scratch / "a.wav", scratch / "b.flac", "-o", out.path(), "--format", "wav16"}),
        scratch);
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.err, "");
    EXPECT_TRUE(fileExists(out / "b.wav"));
}

TEST(RenderDailyUse, BetweenSoxCommandsInAPipe) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "sox is not installed";
    }
    ScratchFolder scratch;
    writeWav(scratch / "in.wav", testSignal(2, 44100, 0.3));
    const std::vector<float> expected = reference(scratch, scratch / "in.wav", "expected.wav");
    std::string settings;
    for (const std::string& word : kSettings) {
        settings += " '" + word + "'";
    }
    // sox reads a FLAC and writes WAV into quarn-render, whose WAV output
    // goes on through sox into a float file.
    ASSERT_EQ(
        std::system(("sox -V1 '" + scratch / "in.wav" + "' '" + scratch / "in.flac" + "'").c_str()),
        0);
    const std::string pipeline = "sox -V1 '" + scratch / "in.wav" + "' -t wav - | '" +
                                 kRenderProgram + "' - -o -" + settings + " | sox -V1 -t wav - '" +
                                 scratch / "piped.wav" + "'";
    ASSERT_EQ(std::system(pipeline.c_str()), 0) << pipeline;
    // sox passes the samples on through its own 32-bit integer format.
    const std::vector<float> piped = readAudio(scratch / "piped.wav").frames;
    ASSERT_EQ(piped.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_NEAR(piped[i], expected[i], 1e-6) << i;
    }
    // FLAC on standard input, too: libsndfile reads it from memory.
    const std::string flac = "'" + kRenderProgram + "' - -o '" + scratch / "from-flac.wav" + "'" +
                             settings + " < '" + scratch / "in.flac" + "'";
    ASSERT_EQ(std::system(flac.c_str()), 0) << flac;
    const std::vector<float> fromFlac = readAudio(scratch / "from-flac.wav").frames;
    ASSERT_EQ(fromFlac.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_NEAR(fromFlac[i], expected[i], 2e-6) << i; // FLAC holds 24 bits
    }
    // A failing render writes nothing to the pipe.
    const std::string failing = "'" + kRenderProgram + "' '" + scratch / "in.wav" +
                                "' -o - --param Bogus=1 2>/dev/null | wc -c > '" +
                                scratch / "count" + "'";
    std::system(failing.c_str());
    std::ifstream count(scratch / "count");
    int bytes = -1;
    count >> bytes;
    EXPECT_EQ(bytes, 0);
}

} // namespace
