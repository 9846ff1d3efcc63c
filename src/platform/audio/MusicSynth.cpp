/*
 * Composes two short jingles and two looping tunes as tables of notes and turns them into finished
 * clips. Each recipe makes its own SynthBuffer, adds notes to it and returns what the buffer's
 * finish call gives back. The jingles place notes by absolute seconds, while the loops go through
 * a Score, which turns bars and beats into time. Each loop walks its bars once, using the bar
 * index to pick a chord and a melody line and to decide which layers play.
 */
#include "platform/audio/MusicSynth.h"

#include "platform/audio/MusicParts.h"
#include "platform/audio/SynthBuffer.h"

#include <array>
#include <cmath>
#include <vector>

namespace eng
{

using namespace music;

namespace
{

using Bar = std::vector<Note>;

// The menu's harmony: C Am F G twice, then Am Em F C, Dm G Em G back to the top.
const std::array<Chord, 16> kMenuChords{{
    {48, {60, 64, 67, 72}},
    {45, {57, 60, 64, 69}},
    {41, {57, 60, 65, 69}},
    {43, {55, 59, 62, 67}},
    {48, {60, 64, 67, 72}},
    {45, {57, 60, 64, 69}},
    {41, {57, 60, 65, 69}},
    {43, {55, 59, 62, 65}},
    {45, {57, 60, 64, 69}},
    {40, {55, 59, 64, 67}},
    {41, {57, 60, 65, 69}},
    {48, {55, 60, 64, 67}},
    {38, {57, 62, 65, 69}},
    {43, {55, 59, 62, 67}},
    {40, {55, 59, 64, 67}},
    {43, {55, 59, 62, 65}},
}};

// Each row is one bar, and each note is a start beat counted from 0, a length in beats and a MIDI
// number. MenuMusic uses one index for this table and kMenuChords, so the two must stay in step.
// At 0.75 s a beat, {1.5, 0.5, 79} starts 1.125 s into its bar.
const std::array<Bar, 16> kMenuMelody{{
    {{0, 1.5f, 76}, {1.5f, 0.5f, 79}, {2, 1, 76}, {3, 1, 74}},
    {{0, 3, 72}, {3, 1, 69}},
    {{0, 1.5f, 72}, {1.5f, 0.5f, 74}, {2, 1, 77}, {3, 1, 76}},
    {{0, 3, 74}},
    {{0, 1.5f, 76}, {1.5f, 0.5f, 79}, {2, 1, 84}, {3, 1, 83}},
    {{0, 2, 81}, {2, 1, 79}, {3, 1, 76}},
    {{0, 1, 77}, {1, 1, 76}, {2, 1, 74}, {3, 1, 72}},
    {{0, 2, 74}, {2, 2, 71}},
    {{0, 2, 72}, {2, 1, 76}, {3, 1, 81}},
    {{0, 3, 79}, {3, 1, 76}},
    {{0, 1.5f, 77}, {1.5f, 0.5f, 76}, {2, 1, 74}, {3, 1, 72}},
    {{0, 3, 76}},
    {{0, 1.5f, 74}, {1.5f, 0.5f, 77}, {2, 1, 81}, {3, 1, 79}},
    {{0, 2, 79}, {2, 1, 77}, {3, 1, 74}},
    {{0, 2, 76}, {2, 2, 79}},
    {{0, 3, 74}},
}};

// The level's harmony: Am F C G twice; F G Am Am F G C E; Dm Am F G Dm Am E E.
const std::array<Chord, 24> kLevelChords{{
    {45, {57, 60, 64, 69}}, {41, {57, 60, 65, 69}}, {48, {55, 60, 64, 67}}, {43, {55, 59, 62, 67}},
    {45, {57, 60, 64, 69}}, {41, {57, 60, 65, 69}}, {48, {55, 60, 64, 67}}, {43, {55, 59, 62, 67}},
    {41, {57, 60, 65, 69}}, {43, {55, 59, 62, 67}}, {45, {57, 60, 64, 69}}, {45, {57, 60, 64, 69}},
    {41, {57, 60, 65, 69}}, {43, {55, 59, 62, 67}}, {48, {55, 60, 64, 67}}, {40, {56, 59, 64, 68}},
    {38, {57, 62, 65, 69}}, {45, {57, 60, 64, 69}}, {41, {57, 60, 65, 69}}, {43, {55, 59, 62, 67}},
    {38, {57, 62, 65, 69}}, {45, {57, 60, 64, 69}}, {40, {56, 59, 64, 68}}, {40, {56, 59, 64, 68}},
}};

// Rows line up with kLevelChords by bar. The empty rows, 16 to 18, are rests in the lead while the
// arpeggio that LevelMusic adds at bar 16 is heard; removing them would shift the later lines onto
// the wrong chords.
const std::array<Bar, 24> kLevelLead{{
    {{0, 1, 76}, {1, 0.5f, 72}, {1.5f, 0.5f, 74}, {2, 1, 76}, {3, 1, 79}},
    {{0, 1.5f, 77}, {1.5f, 0.5f, 76}, {2, 2, 72}},
    {{0, 1, 72}, {1, 0.5f, 74}, {1.5f, 0.5f, 76}, {2, 1, 79}, {3, 1, 84}},
    {{0, 2, 83}, {2, 1, 79}, {3, 1, 74}},
    {{0, 1, 76}, {1, 0.5f, 72}, {1.5f, 0.5f, 74}, {2, 1, 76}, {3, 1, 79}},
    {{0, 1.5f, 77}, {1.5f, 0.5f, 76}, {2, 2, 72}},
    {{0, 1, 72}, {1, 0.5f, 74}, {1.5f, 0.5f, 76}, {2, 1, 79}, {3, 1, 84}},
    {{0, 1, 79}, {1, 1, 81}, {2, 2, 83}},
    {{0, 2, 81}, {2, 1, 79}, {3, 1, 77}},
    {{0, 2, 79}, {2, 1, 77}, {3, 1, 74}},
    {{0, 3, 76}, {3, 1, 72}},
    {{0, 1, 69}, {1, 1, 72}, {2, 1, 76}, {3, 1, 81}},
    {{0, 2, 84}, {2, 1, 81}, {3, 1, 77}},
    {{0, 2, 83}, {2, 1, 79}, {3, 1, 74}},
    {{0, 2, 79}, {2, 2, 76}},
    {{0, 1, 80}, {1, 1, 83}, {2, 2, 88}},
    {},
    {},
    {},
    {{2, 1, 74}, {3, 1, 79}},
    {{0, 1, 77}, {1, 1, 76}, {2, 1, 74}, {3, 1, 72}},
    {{0, 2, 72}, {2, 2, 76}},
    {{0, 2, 80}, {2, 2, 83}},
    {{0, 3, 76}, {3, 1, 71}},
}};

void MenuRhythm(Score& score, int bar, SynthRng& rng)
{
    // Brushed time from the second phrase on: a soft kick on 1 and 3, a shaker on every off-beat.
    if (bar < 4) return;
    score.Kick(bar, 0.0f, 0.35f);
    score.Kick(bar, 2.0f, 0.25f);
    for (int b = 0; b < 4; ++b)
        score.Shaker(bar, b + 0.5f, 0.12f, rng);
    // Bars count from 0, so this closed hat falls on the last beat of bars 5, 7, 9 and so on.
    if (bar % 2 == 1) score.Hat(bar, 3.0f, false, 0.08f, rng);
}

void LevelDrums(Score& score, int bar, SynthRng& rng)
{
    // Marks bars 0, 8 and 16, where the three sections start.
    if (bar % 8 == 0) score.Crash(bar, 0.0f, 0.22f, rng);
    const bool busy = bar >= 8;
    for (int b = 0; b < 4; ++b)
    {
        score.Kick(bar, static_cast<float>(b), 0.7f);
        if (b % 2 == 1) score.Snare(bar, static_cast<float>(b), 0.6f, rng);
        score.Hat(bar, b + 0.5f, b == 3, 0.3f, rng);
        if (busy)
        {
            score.Hat(bar, b + 0.25f, false, 0.12f, rng);
            score.Hat(bar, b + 0.75f, false, 0.12f, rng);
        }
    }
    // A fill into every section: two extra snares on the last beat.
    if (bar % 8 == 7)
    {
        // With the regular snare on beat 3, the hits fall at 3, 3.5 and 3.75. Bar 23 gets the fill
        // too, so it leads into the crash of bar 0 when the loop repeats.
        score.Snare(bar, 3.5f, 0.5f, rng);
        score.Snare(bar, 3.75f, 0.6f, rng);
    }
}

// Offsets are semitones from the chord's root. For a root of 45 the bar alternates 33 and 45, and
// from bar 16 on its last note is 40, seven semitones above the low 33.
void LevelBass(Score& score, int bar, const Chord& chord)
{
    // Root on the beat, octave on the off-beat; the last section pushes with a fifth before the next bar.
    const std::array<int, 8> offsets{-12, 0, -12, 0, -12, 0, -12, bar >= 16 ? -5 : 0};
    for (int e = 0; e < 8; ++e)
    {
        const Note n{e * 0.5f, 0.5f, chord.root + offsets[static_cast<size_t>(e)]};
        score.Line(bar, std::span(&n, 1), kDriveBass, 0.32f, 0.6f);
    }
}

void LevelStabs(Score& score, int bar, const Chord& chord)
{
    // Only the three lowest voicing notes sound, so 57, 60, 64, 69 is stabbed as 57, 60, 64.
    for (float beat : {1.5f, 3.5f})
        for (size_t v = 0; v < 3; ++v)
        {
            const Note n{beat, 0.25f, chord.voicing[v]};
            score.Line(bar, std::span(&n, 1), kStab, 0.07f);
        }
}

} // namespace

ClipPtr MusicSynth::JingleCompleted(int sampleRate)
{
    SynthBuffer buffer(sampleRate, 1.8, false);
    const std::array<int, 4> rise{72, 76, 79, 84};
    // Starts are 0.1 s apart and each note is held 0.09 s, so the last is let go at 0.39 s, before
    // the chord at 0.45 s.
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
    // Semitone steps 0.35 s apart; the long 64 at 1.05 s continues both the fall and the spacing.
    const std::array<int, 3> fall{67, 66, 65};
    for (size_t i = 0; i < fall.size(); ++i)
        buffer.AddNote(0.35 * static_cast<double>(i), 0.28, NoteHz(fall[i]), kBrass, 0.6f);
    // Changes a copy, because kBrass is a shared constant that the first three notes use
    // unaltered.
    Timbre last = kBrass;
    last.vibratoCents = 35.0f;
    last.release = 0.3f;
    buffer.AddNote(1.05, 0.8, NoteHz(64), last, 0.6f);
    buffer.AddNote(1.05, 0.8, NoteHz(40), kSoftBass, 0.4f);
    return buffer.Finish("jingle_failed", 0.8f);
}

ClipPtr MusicSynth::MenuMusic(int sampleRate)
{
    const double beat = 60.0 / 80.0;
    const int bars = static_cast<int>(kMenuChords.size());
    // 16 bars of 4 beats at 0.75 s give 48 s. The 4 must match Score's default beatsPerBar, or the
    // bars would not fill the circular buffer exactly.
    SynthBuffer buffer(sampleRate, bars * 4 * beat, true);
    Score score(buffer, beat);
    SynthRng rng{0x5EA51DEu};
    // Eight half-beat steps fill one bar. The values index a four-note voicing, so they must stay
    // within 0 to 3.
    const std::array<int, 8> arp{0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 0; bar < bars; ++bar)
    {
        const Chord& chord = kMenuChords[static_cast<size_t>(bar)];
        score.Pad(bar, chord, 3, kWarmPad, 0.1f);
        score.Arpeggio(bar, chord, arp, 0.5f, 12, kPluck, bar < 8 ? 0.1f : 0.13f);
        const std::array<Note, 2> bass{{{0, 1.5f, chord.root}, {2.5f, 1.5f, chord.root}}};
        score.Line(bar, bass, kSoftBass, 0.28f);
        score.Line(bar, kMenuMelody[static_cast<size_t>(bar)], kFlute, 0.2f);
        MenuRhythm(score, bar, rng);
    }
    return buffer.FinishAtLoudness("music_menu", kMusicLoudness, kMusicPeakCeiling);
}

ClipPtr MusicSynth::LevelMusic(int sampleRate)
{
    const double beat = 0.5;
    const int bars = static_cast<int>(kLevelChords.size());
    SynthBuffer buffer(sampleRate, bars * 4 * beat, true);
    Score score(buffer, beat);
    SynthRng rng{0xBEA7u};
    // Sixteen quarter-beat steps fill one bar, with the same 0 to 3 limit.
    const std::array<int, 16> arp{0, 1, 2, 3, 2, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 1};
    for (int bar = 0; bar < bars; ++bar)
    {
        const Chord& chord = kLevelChords[static_cast<size_t>(bar)];
        LevelDrums(score, bar, rng);
        LevelBass(score, bar, chord);
        LevelStabs(score, bar, chord);
        if (bar >= 16) score.Arpeggio(bar, chord, arp, 0.25f, 12, kPluck, 0.08f);
        if (bar >= 8) score.Pad(bar, chord, 3, kPad, 0.05f);
        score.Line(bar, kLevelLead[static_cast<size_t>(bar)], kLead, 0.15f, 0.85f);
    }
    return buffer.FinishAtLoudness("music_level", kMusicLoudness, kMusicPeakCeiling);
}

} // namespace eng
