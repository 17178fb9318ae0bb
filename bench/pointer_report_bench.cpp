// What the pointer's reports cost the bounce loop: a million event pumps, each after a box has
// moved, with the pointer resting over the form (every pump reports it to the mouse-move
// handler) against a pointer outside the window (none does), interleaved in one run.

#include <chrono>
#include <cstdio>
#include <vector>

#include "assets/form1_layout.hpp"
#include "forms/runtime.hpp"
#include "forms/scripted/scripted_platform.hpp"
#include "median.hpp"

namespace {

constexpr int pumps = 1'000'000;

struct Finished {};

// Moves box 0 back and forth and pumps, as the bounce loop does between its repaints.
class PumpLoop final : public forms::FormEvents {
public:
    explicit PumpLoop(forms::Runtime& runtime) : runtime_(runtime) {}
    double seconds = 0;
    int reports = 0;

    void activate() override {
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < pumps; ++n) {
            runtime_.picture1(0).setLeft(n % 2 == 0 ? 25.0f : 24.0f);
            runtime_.eventPump();
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        throw Finished{};
    }
    void mouseMove(std::int16_t, std::int16_t, float, float) override { ++reports; }

private:
    forms::Runtime& runtime_;
};

double run(bool pointerOverTheForm, int& reports) {
    forms::ScriptedPlatform platform;
    platform.setRecording(false);
    if (pointerOverTheForm) platform.pointerWhenShown(900, 700);
    forms::Runtime runtime(platform, assets::storedForm1());
    PumpLoop loop(runtime);
    try {
        runtime.start(loop);
    } catch (const Finished&) {
    }
    reports = loop.reports;
    return loop.seconds;
}

}  // namespace

int main() {
    std::vector<double> reported;
    std::vector<double> unreported;
    int reports = 0;
    int none = 0;
    for (int round = 0; round < 21; ++round) {
        reported.push_back(run(true, reports));
        unreported.push_back(run(false, none));
    }
    const double with = median(reported) / pumps * 1e9;
    const double without = median(unreported) / pumps * 1e9;
    std::printf("event pump after a box move, pointer over the form: median %.1f ns (%d reports a run)\n", with, reports);
    std::printf("event pump after a box move, pointer outside:       median %.1f ns (%d reports a run)\n", without, none);
    std::printf("difference: %.1f ns a pump, ratio %.2f (21 rounds each)\n", with - without, with / without);
}
