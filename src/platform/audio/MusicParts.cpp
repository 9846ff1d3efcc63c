/*
 * Holds the instrument timbres and turns bars, beats and chords into sound in a SynthBuffer. Score
 * converts musical positions to seconds and MIDI numbers to hertz, then passes each note or drum
 * hit to the buffer. Pitched parts go through AddNote with a timbre, while drums are built from
 * pitch sweeps and filtered noise.
 */
#include "platform/audio/MusicParts.h"

#include <cmath>

namespace eng::music
{

const Timbre kBell{.harmonics = {1.0f, 0.45f, 0.25f, 0.12f, 0.06f},
                   .attack = 0.004f,
                   .decay = 0.3f,
                   .sustain = 0.35f,
                   .release = 0.35f};
// The slow attack and long release let successive chords blend; Score::Pad takes the release into
// account when it sets the held time.
const Timbre kPad{.harmonics = {1.0f, 0.5f, 0.25f, 0.12f, 0.06f},
                  .attack = 0.45f,
                  .decay = 0.6f,
                  .sustain = 0.7f,
                  .release = 0.9f,
                  .vibratoHz = 4.5f,
                  .vibratoCents = 6.0f};
// At 0.3 Hz one vibrato cycle takes over three seconds, so it is heard as slow drift.
const Timbre kWarmPad{.harmonics = {1.0f, 0.35f, 0.18f, 0.08f},
                      .attack = 0.8f,
                      .decay = 0.8f,
                      .sustain = 0.8f,
                      .release = 1.2f,
                      .vibratoHz = 0.3f,
                      .vibratoCents = 7.0f};
// With sustain at zero the note dies away by itself even while held.
const Timbre kPluck{.harmonics = {1.0f, 0.6f, 0.35f, 0.2f, 0.1f, 0.05f},
                    .attack = 0.003f,
                    .decay = 0.35f,
                    .sustain = 0.0f,
                    .release = 0.2f};
const Timbre kSoftBass{.harmonics = {1.0f, 0.45f, 0.2f, 0.08f},
                       .attack = 0.01f,
                       .decay = 0.25f,
                       .sustain = 0.6f,
                       .release = 0.12f};
// Harmonic n has a level near 1/n, close to a sawtooth, which gives the bass its edge.
const Timbre kDriveBass{.harmonics = {1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.12f, 0.1f},
                        .attack = 0.005f,
                        .decay = 0.12f,
                        .sustain = 0.5f,
                        .release = 0.05f};
// Strong odd harmonics and weak even ones give a hollow tone close to a square wave.
const Timbre kLead{.harmonics = {1.0f, 0.08f, 0.33f, 0.05f, 0.2f, 0.03f, 0.12f},
                   .attack = 0.01f,
                   .decay = 0.15f,
                   .sustain = 0.6f,
                   .release = 0.15f,
                   .vibratoHz = 5.5f,
                   .vibratoCents = 12.0f};
const Timbre kFlute{.harmonics = {1.0f, 0.25f, 0.08f, 0.03f},
                    .attack = 0.05f,
                    .decay = 0.2f,
                    .sustain = 0.75f,
                    .release = 0.3f,
                    .vibratoHz = 5.0f,
                    .vibratoCents = 10.0f};
const Timbre kBrass{.harmonics = {1.0f, 0.6f, 0.4f, 0.25f, 0.15f, 0.08f},
                    .attack = 0.04f,
                    .decay = 0.1f,
                    .sustain = 0.8f,
                    .release = 0.12f,
                    .vibratoHz = 5.0f,
                    .vibratoCents = 8.0f};
const Timbre kStab{.harmonics = {1.0f, 0.7f, 0.5f, 0.35f, 0.25f, 0.15f},
                   .attack = 0.004f,
                   .decay = 0.12f,
                   .sustain = 0.15f,
                   .release = 0.08f};

double NoteHz(int midi)
{
    // Note 69 is 440 Hz and each 12 steps double it, so 81 is 880 Hz. Dividing by 12.0 keeps the
    // fraction that integer division would drop.
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

Score::Score(SynthBuffer& buffer, double beatSeconds, int beatsPerBar)
    : mBuffer(buffer), mBeat(beatSeconds), mBeatsPerBar(beatsPerBar)
{
}

void Score::Line(int bar, std::span<const Note> line, const Timbre& timbre, float gain, float legato)
{
    // Legato scales how long a note is held, not where it starts: one beat of 0.5 s at legato 0.9
    // is held for 0.45 s.
    for (const Note& n : line)
        mBuffer.AddNote(At(bar, n.beat), n.length * mBeat * legato, NoteHz(n.midi), timbre, gain);
}

void Score::Pad(int bar, const Chord& chord, int voices, const Timbre& timbre, float gain)
{
    // Lets go half a release before the bar ends, so the tail crosses into the next chord. Four
    // beats of 0.5 s with kPad give 2.0 - 0.45 = 1.55 s. The bar must last longer than half the
    // release.
    const double held = mBeatsPerBar * mBeat - timbre.release * 0.5;
    // Asking for more voices than the chord has adds just those it has.
    for (int v = 0; v < voices && v < static_cast<int>(chord.voicing.size()); ++v)
        mBuffer.AddNote(BarStart(bar), held, NoteHz(chord.voicing[static_cast<size_t>(v)]), timbre, gain);
}

void Score::Arpeggio(int bar, const Chord& chord, std::span<const int> pattern, float stepBeats, int octave,
                     const Timbre& timbre, float gain)
{
    for (size_t step = 0; step < pattern.size(); ++step)
    {
        // Pattern entries index the chord's notes and wrap round: 3 on a three-note chord is its
        // first note again, not an octave higher. They must not be negative, and the voicing must
        // not be empty. `octave` is in semitones, so 12 raises the line by one octave.
        const int note = chord.voicing[static_cast<size_t>(pattern[step]) % chord.voicing.size()] + octave;
        // Sounding for 0.8 of a step leaves a gap between notes. Steps are not cut at the bar
        // line, so a pattern longer than the bar runs into the next.
        mBuffer.AddNote(At(bar, static_cast<float>(step) * stepBeats), stepBeats * mBeat * 0.8, NoteHz(note),
                        timbre, gain);
    }
}

void Score::Kick(int bar, float beat, float gain)
{
    // The fast fall from 140 to 45 Hz makes the thump; no noise is used, so no generator is
    // needed.
    mBuffer.AddSweep(At(bar, beat), 0.35, 140.0, 45.0, 0.05, 0.11, gain);
}

void Score::Snare(int bar, float beat, float gain, SynthRng& rng)
{
    const NoiseShape body{Biquad::Shape::BandPass, 1800.0f, 0.8f, 0.001f, 0.07f};
    // The noise comes from the caller's generator, so changing the order of drum calls that share
    // one changes their samples.
    mBuffer.AddNoiseBurst(At(bar, beat), 0.25, body, gain, rng);
    mBuffer.AddSweep(At(bar, beat), 0.12, 220.0, 180.0, 0.05, 0.04, gain * 0.3f);
}

void Score::Hat(int bar, float beat, bool open, float gain, SynthRng& rng)
{
    // Open and closed hats differ in decay here and in burst length below; the two must change
    // together, or a long decay would be cut short.
    const NoiseShape hat{Biquad::Shape::HighPass, 7500.0f, 0.7f, 0.0005f, open ? 0.09f : 0.015f};
    mBuffer.AddNoiseBurst(At(bar, beat), open ? 0.3 : 0.06, hat, gain, rng);
}

void Score::Shaker(int bar, float beat, float gain, SynthRng& rng)
{
    // The 12 ms attack, against 0.5 ms for the hat, softens the start into a swish.
    const NoiseShape shaker{Biquad::Shape::BandPass, 5500.0f, 1.2f, 0.012f, 0.03f};
    mBuffer.AddNoiseBurst(At(bar, beat), 0.1, shaker, gain, rng);
}

void Score::Crash(int bar, float beat, float gain, SynthRng& rng)
{
    const NoiseShape crash{Biquad::Shape::HighPass, 4500.0f, 0.6f, 0.002f, 0.5f};
    // At 0.5 s a beat this lasts nearly a four-beat bar, so a crash placed late rings over the bar
    // line.
    mBuffer.AddNoiseBurst(At(bar, beat), 1.8, crash, gain, rng);
}

} // namespace eng::music
