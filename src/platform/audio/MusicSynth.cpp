#include "platform/audio/MusicSynth.h"

#include "platform/audio/SynthBuffer.h"

#include <array>
#include <cmath>

namespace eng
{

namespace
{

double NoteHz(int midi)
{
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

const Timbre kBell{.harmonics = {1.0f, 0.45f, 0.25f, 0.12f, 0.06f},
                   .attack = 0.004f,
                   .decay = 0.3f,
                   .sustain = 0.35f,
                   .release = 0.35f};
const Timbre kPad{.harmonics = {1.0f, 0.5f, 0.25f, 0.12f, 0.06f},
                  .attack = 0.45f,
                  .decay = 0.6f,
                  .sustain = 0.7f,
                  .release = 0.9f,
                  .vibratoHz = 4.5f,
                  .vibratoCents = 6.0f};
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
const Timbre kDriveBass{.harmonics = {1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.12f, 0.1f},
                        .attack = 0.005f,
                        .decay = 0.12f,
                        .sustain = 0.5f,
                        .release = 0.05f};
const Timbre kLead{.harmonics = {1.0f, 0.08f, 0.33f, 0.05f, 0.2f, 0.03f, 0.12f},
                   .attack = 0.01f,
                   .decay = 0.15f,
                   .sustain = 0.6f,
                   .release = 0.15f,
                   .vibratoHz = 5.5f,
                   .vibratoCents = 12.0f};
const Timbre kBrass{.harmonics = {1.0f, 0.6f, 0.4f, 0.25f, 0.15f, 0.08f},
                    .attack = 0.04f,
                    .decay = 0.1f,
                    .sustain = 0.8f,
                    .release = 0.12f,
                    .vibratoHz = 5.0f,
                    .vibratoCents = 8.0f};

struct Chord
{
    int root;                 // MIDI note of the bass
    std::array<int, 4> notes; // MIDI notes of the voicing, low to high
};

} // namespace

ClipPtr MusicSynth::JingleCompleted(int sampleRate)
{
    SynthBuffer buffer(sampleRate, 1.8, false);
    const std::array<int, 4> rise{72, 76, 79, 84};
    for (size_t i = 0; i < rise.size(); ++i)
        buffer.AddNote(0.1 * static_cast<double>(i), 0.09, NoteHz(rise[i]), kBell, 0.5f);
    for (int note : rise)
        buffer.AddNote(0.45, 0.75, NoteHz(note), kBell, 0.3f);
    buffer.AddNote(0.45, 0.75, NoteHz(48), kSoftBass, 0.5f);
    return buffer.Finish("jingle_completed", 0.8f);
}

ClipPtr MusicSynth::JingleFailed(int sampleRate)
{
    SynthBuffer buffer(sampleRate, 2.2, false);
    const std::array<int, 3> fall{67, 66, 65};
    for (size_t i = 0; i < fall.size(); ++i)
        buffer.AddNote(0.35 * static_cast<double>(i), 0.28, NoteHz(fall[i]), kBrass, 0.6f);
    Timbre last = kBrass;
    last.vibratoCents = 35.0f;
    last.release = 0.3f;
    buffer.AddNote(1.05, 0.8, NoteHz(64), last, 0.6f);
    buffer.AddNote(1.05, 0.8, NoteHz(40), kSoftBass, 0.4f);
    return buffer.Finish("jingle_failed", 0.8f);
}

ClipPtr MusicSynth::MenuMusic(int sampleRate)
{
    const double beat = 60.0 / 90.0;
    SynthBuffer buffer(sampleRate, 16 * beat, true);
    // C, A minor, F, G: one bar each.
    const std::array<Chord, 4> chords{
        {{48, {60, 64, 67, 72}}, {45, {57, 60, 64, 69}}, {41, {57, 60, 65, 69}}, {43, {55, 59, 62, 67}}}};
    const std::array<int, 8> arp{0, 1, 2, 3, 2, 1, 2, 3};
    for (size_t bar = 0; bar < chords.size(); ++bar)
    {
        const Chord& c = chords[bar];
        const double t0 = static_cast<double>(bar) * 4 * beat;
        for (size_t v = 0; v < 3; ++v)
            buffer.AddNote(t0, 4 * beat - 0.3, NoteHz(c.notes[v]), kPad, 0.12f);
        for (size_t step = 0; step < arp.size(); ++step)
            buffer.AddNote(t0 + static_cast<double>(step) * beat / 2, beat / 2 * 0.8,
                           NoteHz(c.notes[static_cast<size_t>(arp[step])] + 12), kPluck, 0.16f);
        buffer.AddNote(t0, 1.5 * beat, NoteHz(c.root), kSoftBass, 0.3f);
        buffer.AddNote(t0 + 2 * beat, 1.5 * beat, NoteHz(c.root), kSoftBass, 0.25f);
    }
    return buffer.Finish("music_menu", 0.7f);
}

ClipPtr MusicSynth::LevelMusic(int sampleRate)
{
    const double beat = 0.5;
    SynthBuffer buffer(sampleRate, 16 * beat, true);
    SynthRng rng{0xBEA7u};
    // A minor, F, C, G.
    const std::array<int, 4> roots{45, 41, 48, 43};
    const std::array<std::array<int, 4>, 4> melody{
        {{76, 74, 72, 69}, {72, 74, 72, 69}, {67, 69, 72, 74}, {74, 76, 79, 76}}};
    const NoiseShape hat{Biquad::Shape::HighPass, 7000.0f, 0.7f, 0.0005f, 0.015f};
    const NoiseShape snare{Biquad::Shape::BandPass, 1800.0f, 0.8f, 0.001f, 0.06f};
    for (int bar = 0; bar < 4; ++bar)
    {
        const double t0 = bar * 4 * beat;
        for (int b = 0; b < 4; ++b)
        {
            const double t = t0 + b * beat;
            buffer.AddSweep(t, 0.35, 150.0, 45.0, 0.06, 0.1, 0.9f);
            buffer.AddNoiseBurst(t + beat / 2, 0.08, hat, 0.35f, rng);
            if (b % 2 == 1)
            {
                buffer.AddNoiseBurst(t, 0.25, snare, 0.9f, rng);
                buffer.AddSweep(t, 0.12, 210.0, 180.0, 0.05, 0.04, 0.25f);
            }
            buffer.AddNote(t, beat * 0.85, NoteHz(melody[static_cast<size_t>(bar)][static_cast<size_t>(b)]),
                           kLead, 0.14f);
        }
        const int root = roots[static_cast<size_t>(bar)];
        for (int e = 0; e < 8; ++e)
        {
            // Root on the beat, octave on the off-beat: a driving eighth-note line.
            const int note = (e % 2 == 0) ? root - 12 : root;
            buffer.AddNote(t0 + e * beat / 2, beat / 2 * 0.6, NoteHz(note), kDriveBass, 0.3f);
        }
    }
    return buffer.Finish("music_level", 0.7f);
}

} // namespace eng
