/*
 * Normalises text into one spoken line, joins parts into sentences, and runs the speech queue. Say
 * drops what the new utterance replaces and appends it, but never starts it. Only Advance drains
 * the queue through StartNext, which synthesises one line at a time and plays it through Audio. A
 * playing line ends when the game-time clock passes its clip's length. OpenSynth creates the
 * synthesizer on first need and reports its problem once.
 */
#include "platform/speech.h"

#include <algorithm>

namespace kelvane {

namespace {

// A cut-off utterance fades this fast, so that it stops without a click.
constexpr double kCutFade = 0.01;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// A blank is only remembered once something has been kept, and is written only before the next
// kept character, so leading and trailing blanks vanish: "  a\n\n b " gives "a b".
std::string SpokenText(std::string_view Text)
{
    std::string spoken;
    bool blank = false;
    for (char c : Text) {
        if (IsBlank(c)) {
            blank = !spoken.empty();
            continue;
        }
        if (blank)
            spoken += ' ';
        blank = false;
        spoken += c;
    }
    return spoken;
}

namespace {

// Each part is normalised first, so parts that are all blanks are skipped: {"Yes?", "  ", "Go"}
// gives "Yes? Go.".
template <typename Range>
std::string JoinSentences(const Range& Parts)
{
    std::string joined;
    for (std::string_view part : Parts) {
        std::string text = SpokenText(part);
        if (text.empty())
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += text;
        if (std::string_view(".!?:;,").find(text.back()) == std::string_view::npos)
            joined += '.';
    }
    return joined;
}

} // namespace

std::string Sentences(std::initializer_list<std::string_view> Parts)
{
    return JoinSentences(Parts);
}

std::string Sentences(const std::vector<std::string>& Parts)
{
    return JoinSentences(Parts);
}

// -------------------------------------------------------------------------------------------------
// [lifecycle]

Speech::Speech(Audio& Sound, SpeechSettings Settings) : sound_(Sound), settings_(std::move(Settings))
{
    if (settings_.enabled)
        OpenSynth();
}

Speech::~Speech()
{
    StopCurrent();
}

bool Speech::OpenSynth()
{
    // The synthesizer is made once. Later calls only report a problem not yet told, for instance
    // when OnProblem was set after the first attempt.
    if (!synth_) {
        synth_ = std::make_unique<SpeechSynth>(SpeechSynthSettings{
            .voice = settings_.voice, .wordsPerMinute = settings_.wordsPerMinute, .sampleRate = sound_.SampleRate()});
        problem_ = synth_->Problem();
    }
    if (!problem_.empty() && !problemTold_ && OnProblem) {
        problemTold_ = true;
        OnProblem(problem_);
    }
    return synth_->Available();
}

void Speech::SetEnabled(bool Enabled)
{
    if (Enabled == settings_.enabled)
        return;
    // The setting is turned on before Say, which ignores text while the voice is off. Silence runs
    // first, so "Voice on" is not queued behind older lines.
    if (Enabled) {
        settings_.enabled = true;
        OpenSynth();
        Silence();
        Say("Voice on", {.priority = SpeechPriority::Interface});
    } else {
        // "Voice off" is queued while the voice is still on. Advance does not check the setting,
        // so the line is still heard after it is turned off.
        Silence();
        Say("Voice off", {.priority = SpeechPriority::Interface});
        settings_.enabled = false;
    }
}

// -------------------------------------------------------------------------------------------------
// [saying]

void Speech::Say(std::string_view Text, SpeechStyle Style)
{
    if (!settings_.enabled || !synth_ || !synth_->Available())
        return;
    std::string text = SpokenText(Text);
    if (text.empty())
        return;
    // A waiting or playing utterance goes if it is of lower priority, or if it is on the same
    // non-empty channel; equal priorities without a channel wait. An Interface line stops a
    // playing Story line and drops waiting Hints.
    const auto replaced = [&](SpeechPriority priority, const std::string& channel) {
        return priority < Style.priority || (!Style.channel.empty() && channel == Style.channel);
    };
    std::erase_if(queue_, [&](const Pending& waiting) { return replaced(waiting.priority, waiting.channel); });
    if (current_ && replaced(current_->what.priority, current_->what.channel))
        StopCurrent();
    // It starts with the next frame's sound, so that what one frame says on a channel (a focus
    // moved twice) is heard as its last state only.
    queue_.push_back(Pending{.text = std::move(text), .priority = Style.priority, .channel = std::string(Style.channel)});
}

void Speech::Repeat()
{
    if (last_.empty())
        return;
    const std::string again = last_;
    // The "repeat" channel makes a second repeat replace the first, and Interface priority puts it
    // ahead of lower lines.
    Say(again, {.priority = SpeechPriority::Interface, .channel = "repeat"});
}

void Speech::Silence()
{
    queue_.clear();
    StopCurrent();
}

void Speech::Silence(std::string_view Channel)
{
    std::erase_if(queue_, [&](const Pending& waiting) { return waiting.channel == Channel; });
    if (current_ && current_->what.channel == Channel)
        StopCurrent();
}

const std::string& Speech::Current() const
{
    // A static empty string, so the returned reference stays valid when nothing plays.
    static const std::string none;
    return current_ ? current_->what.text : none;
}

void Speech::StopCurrent()
{
    if (!current_)
        return;
    // The voice fades out over kCutFade seconds instead of stopping at once.
    sound_.StopVoice(current_->voice, kCutFade);
    current_.reset();
}

void Speech::StartNext()
{
    // Lines that yield no clip are dropped and the loop tries the next, so one empty synthesis
    // does not stall the queue.
    while (!current_ && !queue_.empty()) {
        Pending next = std::move(queue_.front());
        queue_.erase(queue_.begin());
        std::shared_ptr<const SoundClip> clip = synth_ ? synth_->Synthesize(next.text) : nullptr;
        if (!clip)
            continue;
        // The clip's own length decides when the next one may start, so the order and timing
        // of speech are the same whether or not a sound device plays it.
        const double seconds = static_cast<double>(clip->Frames()) / sound_.SampleRate();
        const VoiceId voice = sound_.PlayClip(std::move(clip), VoiceSettings{.bus = SoundBus::Voice});
        if (logging_)
            log_.push_back(Utterance{.time = clock_ - logStart_, .text = next.text});
        last_ = next.text;
        current_ = Playing{.what = std::move(next), .voice = voice, .end = clock_ + seconds};
    }
}

// -------------------------------------------------------------------------------------------------
// [frame]

void Speech::Advance(double Seconds)
{
    // A zero or negative step leaves the clock alone but can still start a waiting line. A new
    // line's end is counted from the clock, not from the old end: with the clock at 1.0 and an end
    // of 0.98, the next line ends at 1.0 plus its length.
    if (Seconds > 0)
        clock_ += Seconds;
    if (current_ && clock_ >= current_->end)
        current_.reset();
    if (!current_)
        StartNext();
}

// -------------------------------------------------------------------------------------------------
// [log]

void Speech::StartLog()
{
    logging_ = true;
    // Log times are taken relative to this moment.
    logStart_ = clock_;
    log_.clear();
}

} // namespace kelvane
