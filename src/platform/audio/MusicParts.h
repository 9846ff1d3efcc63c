#pragma once

#include "platform/audio/SynthBuffer.h"

#include <array>
#include <span>

namespace eng::music
{

// A note of a written line: where it starts in the bar and how long it is held, in beats.
struct Note
{
    float beat = 0.0f;
    float length = 1.0f;
    int midi = 60;
};

// One bar's harmony: the bass's root and the voicing the pad and the arpeggio take notes from.
struct Chord
{
    int root = 48;                  // MIDI note of the bass
    std::array<int, 4> voicing{60}; // MIDI notes, low to high
};

double NoteHz(int midi);

// A timed score: beat length in seconds, so bars and beats turn into buffer time.
class Score
{
public:
    Score(SynthBuffer& buffer, double beatSeconds, int beatsPerBar = 4);

    double BarStart(int bar) const { return bar * mBeatsPerBar * mBeat; }
    double Beat() const { return mBeat; }
    int BeatsPerBar() const { return mBeatsPerBar; }

    // The notes of `line` in `bar`, each held for `legato` of its written length.
    void Line(int bar, std::span<const Note> line, const Timbre& timbre, float gain, float legato = 0.9f);
    // The chord's first `voices` notes held across the bar, a little under it so the next bar's pad
    // does not smear into this one.
    void Pad(int bar, const Chord& chord, int voices, const Timbre& timbre, float gain);
    // An arpeggio over the chord: `pattern` indexes the voicing, one note per `stepBeats`,
    // `octave` semitones above the voicing.
    void Arpeggio(int bar, const Chord& chord, std::span<const int> pattern, float stepBeats, int octave,
                  const Timbre& timbre, float gain);

    // Drum voices at a beat (fractions allowed) of a bar.
    void Kick(int bar, float beat, float gain);
    void Snare(int bar, float beat, float gain, SynthRng& rng);
    void Hat(int bar, float beat, bool open, float gain, SynthRng& rng);
    void Shaker(int bar, float beat, float gain, SynthRng& rng);
    void Crash(int bar, float beat, float gain, SynthRng& rng);

private:
    double At(int bar, float beat) const { return BarStart(bar) + beat * mBeat; }

    SynthBuffer& mBuffer;
    double mBeat;
    int mBeatsPerBar;
};

// Instruments shared by the loops and the jingles.
extern const Timbre kBell;
extern const Timbre kPad;
extern const Timbre kWarmPad;
extern const Timbre kPluck;
extern const Timbre kSoftBass;
extern const Timbre kDriveBass;
extern const Timbre kLead;
extern const Timbre kFlute;
extern const Timbre kBrass;
extern const Timbre kStab;

} // namespace eng::music
