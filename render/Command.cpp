#include "render/Command.h"

#include <cmath>
#include <iostream>
#include <memory>

#include "render/AudioFile.h"
#include "render/DemoSignal.h"
#include "render/Failure.h"
#include "render/FileBytes.h"
#include "render/Listing.h"
#include "render/PendingFile.h"
#include "render/PluginSession.h"
#include "render/Progress.h"
#include "render/RenderLoop.h"
#include "render/Spectrogram.h"
#include "render/TextEncoding.h"

namespace {

// --list shows the texts at the rate most files have, as the help says.
constexpr double kListingSampleRate = 44100.0;

// Program first, then chunk, then parameters in the order given: a chunk
// replaces the state a program brought, and a parameter overrides both. The
// note comes later, after resume, when the plug-in takes events.
void applySettings(PluginSession& session, const Options& options,
                   const std::vector<unsigned char>& chunk) {
    if (options.program) {
        session.selectProgram(*options.program);
    }
    if (!options.chunkFile.empty()) {
        session.loadChunk(chunk, options.chunkFile);
    }
    for (const ParameterSetting& setting : options.parameters) {
        session.setParameter(setting.name, setting.value);
    }
}

std::vector<unsigned char> chunkBytes(const Options& options) {
    return options.chunkFile.empty() ? std::vector<unsigned char>()
                                     : readBytes(options.chunkFile, "chunk");
}

int listPlugin(const Options& options) {
    const std::vector<unsigned char> chunk = chunkBytes(options);
    PluginSession session(pluginPathFor(options));
    session.open(kListingSampleRate, options.blockSize, options.tempo);
    applySettings(session, options, chunk);
    printListing(session, std::cout);
    std::cout.flush();
    return kExitSuccess;
}

// The plot's caption: which plug-in, with which settings, e.g.
// "Delay (quarn.so): Feedback=0.8, mix=0.4".
std::string plotTitle(PluginSession& session, const Options& options) {
    std::vector<std::string> settings;
    if (options.program) {
        settings.push_back("program " + std::to_string(*options.program));
    }
    if (!options.chunkFile.empty()) {
        settings.push_back("chunk");
    }
    for (const ParameterSetting& setting : options.parameters) {
        settings.push_back(setting.spelled);
    }
    if (options.note) {
        settings.push_back("note " + std::to_string(*options.note));
    }
    const size_t slash = session.path().find_last_of('/');
    std::string title = terminalText(session.instance().effectName()) + " (" +
                        session.path().substr(slash == std::string::npos ? 0 : slash + 1) + ")";
    for (size_t i = 0; i < settings.size(); ++i) {
        title += (i == 0 ? ": " : ", ") + settings[i];
    }
    return title;
}

} // namespace

std::string pluginPathFor(const Options& options) {
    return options.plugin.empty() ? executableDirectory() + "quarn.so" : options.plugin;
}

int runCommand(const Options& options) {
    if (options.help) {
        std::cout << usageText();
        return kExitSuccess;
    }
    if (options.list) {
        return listPlugin(options);
    }

    // What can fail without the plug-in fails before it is loaded, and
    // before anything is rendered.
    const OutputFormat* format =
        options.output.empty() ? nullptr : &outputFormatFor(options.output, options.formatName);
    if (!options.plotFile.empty()) {
        requireSox();
    }
    std::unique_ptr<AudioSource> source =
        options.demo ? std::make_unique<MemorySource>(makeDemoSignal(), 1, kDemoSampleRate)
                     : openAudioFile(options.input);
    const std::vector<unsigned char> chunk = chunkBytes(options);

    PluginSession session(pluginPathFor(options));
    if (!options.saveChunkFile.empty()) {
        session.requireChunks("--save-chunk");
    }
    const int rate = source->sampleRate();
    session.open(rate, options.blockSize, options.tempo);
    applySettings(session, options, chunk);

    // Every output goes to a temporary beside its target until the end.
    std::unique_ptr<PendingFile> output, plot, savedChunk;
    std::unique_ptr<AudioFileWriter> writer;
    std::unique_ptr<FileSink> fileSink;
    std::unique_ptr<PlotSink> plotSink;
    std::vector<RenderSink*> sinks;
    if (format != nullptr) {
        output = std::make_unique<PendingFile>(options.output);
        writer = std::make_unique<AudioFileWriter>(output->path(), options.output, *format,
                                                   session.outputCount(), rate);
        fileSink = std::make_unique<FileSink>(*writer);
        sinks.push_back(fileSink.get());
    }
    if (!options.plotFile.empty()) {
        plot = std::make_unique<PendingFile>(options.plotFile);
        plotSink = std::make_unique<PlotSink>(rate);
        sinks.push_back(plotSink.get());
    }
    if (!options.saveChunkFile.empty()) {
        savedChunk = std::make_unique<PendingFile>(options.saveChunkFile);
    }

    const auto tailFrames = static_cast<int64_t>(std::llround(options.tailSeconds * rate));
    session.resume();
    if (options.note) {
        session.sendNoteOn(*options.note);
    }
    Progress progress(source->frameCount() + tailFrames, rate, stderrIsTerminal());
    renderAll(session.instance(), *source, {options.blockSize, tailFrames}, sinks, progress);
    session.suspend();

    if (savedChunk) {
        writeBytes(savedChunk->path(), options.saveChunkFile, session.saveChunk());
    }
    if (writer) {
        writer->close();
    }
    if (plotSink) {
        plotSink->draw(plot->path(), options.plotFile, plotTitle(session, options));
    }
    for (PendingFile* pending : {output.get(), savedChunk.get(), plot.get()}) {
        if (pending != nullptr) {
            pending->commit();
        }
    }
    return kExitSuccess;
}
