#include "dsp/KernelFrames.h"
#include "dsp/SineTable.h"

#include <immintrin.h>

// The frame loop with AVX: four frames of both channels in the eight lanes of
// one register, the left channel's frames 0..3 in lanes 0..3 and the right
// channel's in lanes 4..7. The read positions, the reads and the
// interpolation of the four frames run as one pass; the damping low-pass and
// the DC blocker, whose states run from frame to frame, take the four frames
// one after the other. Every lane does the single-precision arithmetic of the
// per-channel formulas in their order, so the results are those of the SSE2
// loop and of the formulas written out per channel.
//
// This file is compiled for AVX and is reached only through
// renderClearQuadsAvx when avxUsable(); it shares no inline function with the
// rest of the engine. Runs on the host's audio thread inside a render call.

namespace dsp_internal {
namespace {

constexpr float kLineLengthF = static_cast<float>(kLineLength);

// Lane masks of _mm256_blend_ps: lanes 1-3, 2-3 and 3 of each half.
constexpr int kFromFrame1 = 0xee;
constexpr int kFromFrame2 = 0xcc;
constexpr int kFromFrame3 = 0x88;

// Settings of one block, broadcast to every lane.
struct QuadConstants {
    __m256 goal;
    __m256 glide;
    __m256 one;
    __m256 half;
    __m256 three;
    __m256 sixth;
    __m256 dcCoeff;
    __m256 sumFlushLimit;
    __m256 magnitude;
    __m256 lineLength;
    __m256 lineMask;      // 65535 as integer bits
    __m256 lastUnwrapped; // j - 1 beyond this: the four samples wrap round the line's end
    __m256 four;
    __m256 gain;
    __m256 coeff;
    __m256 feedback;
    __m256 depthStep;
    __m256 mixStep;
};

// The state of the reading half of the loop: the glide, the depth ramp and the
// write index of the frames being read. Filter states carry the left
// channel's value in lanes 0-3 and the right channel's in lanes 4-7; settings
// that both channels share fill every lane.
struct ReadState {
    __m256 readOffset;
    __m256 depth;     // depthSmoothed
    __m256 firstBase; // writeIndex + f - 1 for frame f, in lanes f and 4 + f
    int writeIndex;
};

// The state of the writing half: the filters, the mix ramp and the write index.
struct WriteState {
    __m256 mix; // mixSmoothed
    __m256 dampIn;
    __m256 dampOut;
    __m256 dcOut;
    int writeIndex;
};

__m256 loadHalves(const float* low, const float* high) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(low)), _mm_loadu_ps(high), 1);
}

__m256 glideStep(__m256 readOffset, const QuadConstants& c) {
    return _mm256_add_ps(readOffset, _mm256_mul_ps(_mm256_sub_ps(c.goal, readOffset), c.glide));
}

// Lanes f of each half from step f: value, value + step, (value + step) + step
// and so on, each sum rounded as a frame-by-frame ramp rounds it.
__m256 byFrame(__m256 frame0, __m256 frame1, __m256 frame2, __m256 frame3) {
    const __m256 v = _mm256_blend_ps(frame0, frame1, kFromFrame1);
    return _mm256_blend_ps(_mm256_blend_ps(v, frame2, kFromFrame2), frame3, kFromFrame3);
}

// The four samples first .. first + 3 of a line (first = j - 1, 0..65535),
// each wrapping by itself: used when a run reaches the line's end.
__m128 wrappedNeighbours(const float* line, int first) {
    return _mm_setr_ps(line[first], line[(first + 1) & kLineMask], line[(first + 2) & kLineMask],
                       line[(first + 3) & kLineMask]);
}

// Third-order Lagrange interpolation through samples j - 1 .. j + 2 (y0..y3) at
// frac after j: L = (frac^2 - 1)/6, M = (frac + 1)/2,
// y = y1 + frac ((3L - frac) y1 + (M - 3L) y2 + (M - 1 - L) y0 + L y3).
__m256 interpolate(__m256 frac, __m256 y0, __m256 y1, __m256 y2, __m256 y3,
                   const QuadConstants& c) {
    const __m256 l = _mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(frac, frac), c.one), c.sixth);
    const __m256 m = _mm256_mul_ps(_mm256_add_ps(frac, c.one), c.half);
    const __m256 l3 = _mm256_mul_ps(c.three, l);
    __m256 sum = _mm256_mul_ps(_mm256_sub_ps(l3, frac), y1);
    sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_sub_ps(m, l3), y2));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_sub_ps(_mm256_sub_ps(m, c.one), l), y0));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(l, y3));
    return _mm256_add_ps(y1, _mm256_mul_ps(frac, sum));
}

// Damping low-pass, then DC blocker, for the scaled input u of one frame (in
// every lane of its channel's half); results below 1e-8 in magnitude become
// exact zeros. Returns w the same way.
__m256 filterStep(WriteState& s, __m256 u, const QuadConstants& c) {
    const __m256 q = _mm256_add_ps(_mm256_mul_ps(c.coeff, _mm256_add_ps(s.dampIn, s.dampOut)), u);
    const __m256 sum = _mm256_sub_ps(_mm256_add_ps(s.dcOut, q), s.dampOut);
    const __m256 tiny = _mm256_cmp_ps(_mm256_and_ps(sum, c.magnitude), c.sumFlushLimit, _CMP_LT_OQ);
    const __m256 w = _mm256_andnot_ps(tiny, _mm256_mul_ps(c.dcCoeff, sum));
    s.dampOut = q;
    s.dcOut = w;
    s.dampIn = u;
    return w;
}

// The eight lanes of an index vector (each 0..65535) as unsigned integers. On
// x86-64 four 64-bit moves carry them, two at a time, to the address
// registers.
struct Indices {
    unsigned lane[8];
    unsigned operator[](int k) const { return lane[k]; }
};

Indices indices(__m256i v) {
    Indices at;
#if defined(__x86_64__) || defined(_M_X64)
    const __m128i low = _mm256_castsi256_si128(v);
    const __m128i high = _mm256_extractf128_si256(v, 1);
    const unsigned long long pairs[4] = {
        static_cast<unsigned long long>(_mm_cvtsi128_si64(low)),
        static_cast<unsigned long long>(_mm_extract_epi64(low, 1)),
        static_cast<unsigned long long>(_mm_cvtsi128_si64(high)),
        static_cast<unsigned long long>(_mm_extract_epi64(high, 1))};
    for (int k = 0; k < 4; ++k) {
        at.lane[2 * k] = static_cast<unsigned>(pairs[k] & 0xffffffffu);
        at.lane[2 * k + 1] = static_cast<unsigned>(pairs[k] >> 32);
    }
#else
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at.lane), v);
#endif
    return at;
}

__m256 firstBaseAt(int writeIndex) {
    const float w = static_cast<float>(writeIndex);
    return _mm256_setr_ps(w - 1.0f, w, w + 1.0f, w + 2.0f, w - 1.0f, w, w + 1.0f, w + 2.0f);
}

// The oscillator values of the block, looked up here as the loop goes, exactly
// as fillModulation looks them up: the nearest table entry to each phase (by
// the processor's rounding), then the phases move on. They also go into
// modL/modR, which hold the block's values afterwards as always.
struct Oscillator {
    const float* table;
    float phase;
    float lead;
    float increment;
    float step;
    int filled; // frames of the block whose values are looked up

    static int nearest(float tablePhase) { return _mm_cvtss_si32(_mm_set_ss(tablePhase)); }

    // The values of frames filled .. filled + 3, left in lanes 0-3 and right in
    // lanes 4-7.
    __m256 nextQuad(DelayEngine& e) {
        int left[4];
        int right[4];
        for (int f = 0; f < 4; ++f) {
            left[f] = nearest(phase) & kSineTableMask;
            right[f] = nearest(phase + lead) & kSineTableMask;
            phase += increment;
            lead += step;
        }
        const __m256 values =
            _mm256_setr_ps(table[left[0]], table[left[1]], table[left[2]], table[left[3]],
                           table[right[0]], table[right[1]], table[right[2]], table[right[3]]);
        _mm_storeu_ps(e.modL + filled, _mm256_castps256_ps128(values));
        _mm_storeu_ps(e.modR + filled, _mm256_extractf128_ps(values, 1));
        filled += 4;
        return values;
    }

    // The remaining frames up to end, one by one into modL/modR.
    void fillTo(DelayEngine& e, int end) {
        for (; filled < end; ++filled) {
            e.modL[filled] = table[nearest(phase) & kSineTableMask];
            e.modR[filled] = table[nearest(phase + lead) & kSineTableMask];
            phase += increment;
            lead += step;
        }
    }
};

// value, value + step, (value + step) + step, ... for the four frames, each
// sum rounded as a frame-by-frame ramp rounds it; returns the frames' values
// and leaves value where the next four frames start.
__m256 rampFrames(__m256& value, __m256 step) {
    const __m256 frame1 = _mm256_add_ps(value, step);
    const __m256 frame2 = _mm256_add_ps(frame1, step);
    const __m256 frame3 = _mm256_add_ps(frame2, step);
    const __m256 frames = byFrame(value, frame1, frame2, frame3);
    value = _mm256_add_ps(frame3, step);
    return frames;
}

// The reading half of four frames (i .. i + 3): read positions, the reads
// of both lines and the interpolation; returns u = dampGain x y.
// kSteady: the glide and the ramps stand still for the block
// (FramePlan::steadyReadOffset and steadyRamps).
template <bool kSteady>
inline __m256 readQuad(const DelayEngine& e, __m256 mod, const QuadConstants& c, ReadState& r) {
    const __m256 depth = kSteady ? r.depth : rampFrames(r.depth, c.depthStep);

    // The delay glide, frame after frame, unless it stands still.
    __m256 readOffset = r.readOffset;
    if (!kSteady) {
        const __m256 glide0 = glideStep(r.readOffset, c);
        const __m256 glide1 = glideStep(glide0, c);
        const __m256 glide2 = glideStep(glide1, c);
        const __m256 glide3 = glideStep(glide2, c);
        readOffset = byFrame(glide0, glide1, glide2, glide3);
        r.readOffset = glide3;
    }

    // pos = readOffset - depth x mod. Where the read points keep clear of the
    // write index, pos lies between 20 and 65516 and n = writeIndex + ip is
    // never negative, so the rule "ip = rint(pos), frac = pos - ip, and where
    // frac is negative one step back" gives ip = floor(pos) and frac =
    // pos - floor(pos): both differences are exact (pos and the integer are
    // within a factor of 2; frac + 1 of a negative frac, a multiple of pos's
    // spacing 2^-19 or coarser, is a float again). Indices are whole numbers
    // below 2^18 here, exact in floats.
    const __m256 pos = _mm256_sub_ps(readOffset, _mm256_mul_ps(depth, mod));
    const __m256 ip = _mm256_round_ps(pos, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m256 frac = _mm256_sub_ps(pos, ip);
    // Index of sample j - 1: writeIndex + f + ip - 1, modulo 65536.
    const __m256 first = _mm256_add_ps(r.firstBase, ip);
    const __m256i at16 = _mm256_castps_si256(
        _mm256_and_ps(_mm256_castsi256_ps(_mm256_cvtps_epi32(first)), c.lineMask));
    // Whether a run of four reaches past the line's end (first modulo 65536
    // beyond 65532): rare, and off the path from pos to the loads.
    const __m256 wrapped = _mm256_sub_ps(
        first, _mm256_and_ps(_mm256_cmp_ps(first, c.lineLength, _CMP_GE_OQ), c.lineLength));
    const int wraps = _mm256_movemask_ps(_mm256_cmp_ps(wrapped, c.lastUnwrapped, _CMP_GT_OQ));
    const Indices at = indices(at16);
    r.writeIndex = (r.writeIndex + 4) & kLineMask;
    r.firstBase = __builtin_expect(r.writeIndex >= 4, 1) ? _mm256_add_ps(r.firstBase, c.four)
                                                         : firstBaseAt(r.writeIndex);

    // Each frame's run of four neighbours in the left and right line, one
    // register per frame with the left run low and the right run high.
    __m256 runs[4];
    if (__builtin_expect(wraps == 0, 1)) {
        for (int f = 0; f < 4; ++f) {
            runs[f] = loadHalves(e.lineL + at[f], e.lineR + at[4 + f]);
        }
    } else {
        for (int f = 0; f < 4; ++f) {
            runs[f] = _mm256_insertf128_ps(
                _mm256_castps128_ps256(wrappedNeighbours(e.lineL, static_cast<int>(at[f]))),
                wrappedNeighbours(e.lineR, static_cast<int>(at[4 + f])), 1);
        }
    }
    // Transpose within each half: y0 = sample j - 1 of the four frames, and so on.
    const __m256 t0 = _mm256_unpacklo_ps(runs[0], runs[1]);
    const __m256 t1 = _mm256_unpacklo_ps(runs[2], runs[3]);
    const __m256 t2 = _mm256_unpackhi_ps(runs[0], runs[1]);
    const __m256 t3 = _mm256_unpackhi_ps(runs[2], runs[3]);
    const __m256 y = interpolate(frac, _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0)),
                                 _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2)),
                                 _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0)),
                                 _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2)), c);
    return _mm256_mul_ps(c.gain, y);
}

// The filters of four frames, given their u, frame after frame; returns w.
inline __m256 filterQuad(__m256 u, const QuadConstants& c, WriteState& s) {
    // Each frame's u in every lane of its channel's half.
    const __m256 w0 = filterStep(s, _mm256_permute_ps(u, 0x00), c);
    const __m256 w1 = filterStep(s, _mm256_permute_ps(u, 0x55), c);
    const __m256 w2 = filterStep(s, _mm256_permute_ps(u, 0xaa), c);
    const __m256 w3 = filterStep(s, _mm256_permute_ps(u, 0xff), c);
    return byFrame(w0, w1, w2, w3);
}

// The rest of four frames (i .. i + 3), given their w: input plus feedback
// into the lines, the outputs.
template <bool kAdding, bool kSteady>
inline void emitQuad(DelayEngine& e, const float* inL, const float* inR, float* outL, float* outR,
                     int i, __m256 w, const QuadConstants& c, WriteState& s) {
    // Every input of the four frames is read before any output is written, so
    // in-place buffers work.
    const __m256 x = loadHalves(inL + i, inR + i);
    const __m256 previous = kAdding ? loadHalves(outL + i, outR + i) : x;
    const __m256 mix = kSteady ? s.mix : rampFrames(s.mix, c.mixStep);

    // Input plus feedback into the lines.
    const __m256 written = _mm256_add_ps(_mm256_mul_ps(c.feedback, w), x);
    const int writeIndex = s.writeIndex;
    s.writeIndex = (writeIndex + 4) & kLineMask;
    if (__builtin_expect(writeIndex <= kLineLength - 4, 1)) {
        _mm_storeu_ps(e.lineL + writeIndex, _mm256_castps256_ps128(written));
        _mm_storeu_ps(e.lineR + writeIndex, _mm256_extractf128_ps(written, 1));
    } else {
        float lanes[8];
        _mm256_storeu_ps(lanes, written);
        for (int f = 0; f < 4; ++f) {
            e.lineL[(writeIndex + f) & kLineMask] = lanes[f];
            e.lineR[(writeIndex + f) & kLineMask] = lanes[4 + f];
        }
    }

    // out = m in - (1 - m) w, formed as (in + w) m - w; adding puts the
    // running output in front: (out - w) + (in + w) m.
    const __m256 dry = _mm256_mul_ps(_mm256_add_ps(x, w), mix);
    const __m256 out =
        kAdding ? _mm256_add_ps(_mm256_sub_ps(previous, w), dry) : _mm256_sub_ps(dry, w);
    _mm_storeu_ps(outL + i, _mm256_castps256_ps128(out));
    _mm_storeu_ps(outR + i, _mm256_extractf128_ps(out, 1));
}

// The loop keeps the filters' frame-to-frame chain busy: each turn starts
// the filters of pass q, then reads and interpolates pass q + kReadAhead,
// then writes the lines and outputs of pass q - 1, whose filters are done by
// then. So the operations waiting for the chain are only the filters' own,
// and the processor works on later reads meanwhile. That is safe because the
// read points keep kClearance samples clear of the write index: a read runs
// at most kReadsAhead frames (passes q - 1 .. q + kReadAhead, less one, plus
// its place in its pass) ahead of the oldest frame whose line slot is not
// yet written, and reads reach only from 1 before to 2 beyond the read
// point, so they never meet a slot written after them in plain frame order.
constexpr int kReadAhead = 2;
constexpr int kReadsAhead = 4 * (kReadAhead + 1) + 3;
static_assert(kReadsAhead + 2 < kClearance, "reads ahead would meet unwritten slots");

// kFill: the oscillator values come from the Oscillator, one pass ahead of
// the reads that take them (FramePlan::fillsModulation), otherwise from
// modL/modR.
template <bool kAdding, bool kSteady, bool kFill>
inline __attribute__((always_inline)) void
renderQuads(DelayEngine& e, const float* inL, const float* inR, float* outL, float* outR, int quads,
            const QuadConstants& c, ReadState& r, WriteState& s, Oscillator& oscillator) {
    __m256 nextMod = _mm256_setzero_ps();
    if constexpr (kFill) {
        nextMod = oscillator.nextQuad(e);
    }
    // The oscillator values of pass q; with kFill those of pass q + 1 follow.
    auto modOf = [&](int q) {
        if constexpr (kFill) {
            const __m256 mod = nextMod;
            if (q + 1 < quads) {
                nextMod = oscillator.nextQuad(e);
            }
            return mod;
        } else {
            return loadHalves(e.modL + 4 * q, e.modR + 4 * q);
        }
    };
    __m256 ahead[kReadAhead];
    const int primed = quads < kReadAhead ? quads : kReadAhead;
    for (int q = 0; q < primed; ++q) {
        ahead[q] = readQuad<kSteady>(e, modOf(q), c, r);
    }
    __m256 done = _mm256_setzero_ps(); // w of pass q - 1, not yet written out
    int q = 0;
    for (; q + kReadAhead < quads; ++q) {
        const __m256 w = filterQuad(ahead[0], c, s);
        for (int k = 0; k + 1 < kReadAhead; ++k) {
            ahead[k] = ahead[k + 1];
        }
        ahead[kReadAhead - 1] = readQuad<kSteady>(e, modOf(q + kReadAhead), c, r);
        if (q > 0) {
            emitQuad<kAdding, kSteady>(e, inL, inR, outL, outR, 4 * (q - 1), done, c, s);
        }
        done = w;
    }
    for (int k = 0; q < quads; ++q, ++k) {
        const __m256 w = filterQuad(ahead[k], c, s);
        if (q > 0) {
            emitQuad<kAdding, kSteady>(e, inL, inR, outL, outR, 4 * (q - 1), done, c, s);
        }
        done = w;
    }
    emitQuad<kAdding, kSteady>(e, inL, inR, outL, outR, 4 * (quads - 1), done, c, s);
}

template <bool kFill>
void runQuads(bool adding, bool steady, DelayEngine& e, const float* inL, const float* inR,
              float* outL, float* outR, int quads, const QuadConstants& c, ReadState& r,
              WriteState& s, Oscillator& oscillator) {
    if (adding) {
        if (steady) {
            renderQuads<true, true, kFill>(e, inL, inR, outL, outR, quads, c, r, s, oscillator);
        } else {
            renderQuads<true, false, kFill>(e, inL, inR, outL, outR, quads, c, r, s, oscillator);
        }
    } else if (steady) {
        renderQuads<false, true, kFill>(e, inL, inR, outL, outR, quads, c, r, s, oscillator);
    } else {
        renderQuads<false, false, kFill>(e, inL, inR, outL, outR, quads, c, r, s, oscillator);
    }
}

__m256 halves(float low, float high) {
    return _mm256_setr_ps(low, low, low, low, high, high, high, high);
}

float lowLane(__m256 v) {
    return _mm256_cvtss_f32(v);
}

float highLane(__m256 v) {
    return _mm_cvtss_f32(_mm256_extractf128_ps(v, 1));
}

} // namespace

int renderClearQuadsAvx(DelayEngine& e, const float* inL, const float* inR, float* outL,
                        float* outR, int frames, const FramePlan& plan, bool adding) {
    const int quads = frames / 4;
    Oscillator oscillator{plan.table,     e.lfoPhase,     e.phaseSmoothed,
                          e.lfoIncrement, plan.phaseStep, 0};
    if (quads <= 0) {
        if (plan.fillsModulation) {
            oscillator.fillTo(e, frames);
            e.lfoPhase = oscillator.phase;
            e.phaseSmoothed = oscillator.lead;
        }
        return 0;
    }
    QuadConstants c;
    c.goal = _mm256_set1_ps(plan.goal);
    c.glide = _mm256_set1_ps(kGlideCoeff);
    c.one = _mm256_set1_ps(1.0f);
    c.half = _mm256_set1_ps(0.5f);
    c.three = _mm256_set1_ps(3.0f);
    c.sixth = _mm256_set1_ps(kOneSixth);
    c.dcCoeff = _mm256_set1_ps(kDcCoeff);
    c.sumFlushLimit = _mm256_set1_ps(kSumFlushLimit);
    c.magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    c.lineLength = _mm256_set1_ps(kLineLengthF);
    c.lineMask = _mm256_castsi256_ps(_mm256_set1_epi32(kLineMask));
    c.lastUnwrapped = _mm256_set1_ps(static_cast<float>(kLineLength - 4));
    c.four = _mm256_set1_ps(4.0f);
    c.gain = _mm256_set1_ps(e.dampGain);
    c.coeff = _mm256_set1_ps(e.dampCoeff);
    c.feedback = _mm256_set1_ps(e.feedback);
    c.depthStep = _mm256_set1_ps(plan.depthStep);
    c.mixStep = _mm256_set1_ps(plan.mixStep);

    ReadState r;
    r.readOffset = _mm256_set1_ps(e.readOffset);
    r.depth = _mm256_set1_ps(e.depthSmoothed);
    r.writeIndex = e.writeIndex;
    r.firstBase = firstBaseAt(e.writeIndex);
    WriteState s;
    s.mix = _mm256_set1_ps(e.mixSmoothed);
    s.dampIn = halves(e.dampInL, e.dampInR);
    s.dampOut = halves(e.dampOutL, e.dampOutR);
    s.dcOut = halves(e.dcOutL, e.dcOutR);
    s.writeIndex = e.writeIndex;

    const bool steady = plan.steadyReadOffset && plan.steadyRamps;
    if constexpr (kAvxFillsModulation) {
        if (plan.fillsModulation) {
            runQuads<true>(adding, steady, e, inL, inR, outL, outR, quads, c, r, s, oscillator);
        } else {
            runQuads<false>(adding, steady, e, inL, inR, outL, outR, quads, c, r, s, oscillator);
        }
    } else {
        runQuads<false>(adding, steady, e, inL, inR, outL, outR, quads, c, r, s, oscillator);
    }
    if (plan.fillsModulation) {
        // The frames after the last pass, for the loop that continues.
        oscillator.fillTo(e, frames);
        e.lfoPhase = oscillator.phase;
        e.phaseSmoothed = oscillator.lead;
    }

    e.readOffset = lowLane(r.readOffset);
    e.depthSmoothed = lowLane(r.depth);
    e.mixSmoothed = lowLane(s.mix);
    e.dampInL = lowLane(s.dampIn);
    e.dampInR = highLane(s.dampIn);
    e.dampOutL = lowLane(s.dampOut);
    e.dampOutR = highLane(s.dampOut);
    e.dcOutL = lowLane(s.dcOut);
    e.dcOutR = highLane(s.dcOut);
    e.writeIndex = s.writeIndex;
    return 4 * quads;
}

} // namespace dsp_internal
