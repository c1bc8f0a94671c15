// Timing rounds shared by the benches that set our code against a baseline:
// each round times both back to back, in turns first, so that a busy machine
// slows both alike; the figure is the median of the rounds' ratios.
#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// Milliseconds that f takes.
inline double ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One round's times, in milliseconds.
struct Pair {
    double ours, baseline;
};

// Times one round of both, ours first in even rounds.
inline Pair round_of(int round, const std::function<void()>& ours, const std::function<void()>& baseline)
{
    Pair p{};
    if (round % 2 == 0) {
        p.ours = ms(ours);
        p.baseline = ms(baseline);
    } else {
        p.baseline = ms(baseline);
        p.ours = ms(ours);
    }
    return p;
}

// Prints each round's ratio, then the medians and the target.
inline void report(const char* what, const char* oursName, const char* baselineName, const std::vector<Pair>& rounds,
                   double target)
{
    std::vector<double> ratios, ours, base;
    std::printf("%s\n  ratio by round:", what);
    for (const Pair& p : rounds) {
        ratios.push_back(p.ours / p.baseline);
        ours.push_back(p.ours);
        base.push_back(p.baseline);
        std::printf(" %.2f", p.ours / p.baseline);
    }
    std::printf("\n  median: %s %.1f ms, %s %.1f ms, ratio %.2f (target at most %.2f)\n", oursName, median(ours),
                baselineName, median(base), median(ratios), target);
}

}  // namespace bench
