// Per-frame cost of the tween, animator, particle and audio passes at sizes a busy scene reaches.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/particles/particle_effect.h"
#include "platform/particles/particle_effect_system.h"
#include "platform/tween/tween_system.h"

namespace {

// Times whole engine frames with one system installed and kept busy: tweens too long to finish,
// animators triggered repeatedly, looping particle effects, and audio sources restarted once they
// stop. Each benchmark builds its own engine and installs the system before creating the objects
// that use it, so a figure holds the engine's base frame cost as well as the system's.
void BM_TweenFrame(benchmark::State& state) {
    kv::log::setConsoleEnabled(false);
    kv::Engine engine;
    auto& tweens = kv::installTweens(engine);
    const glm::vec3 path[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}};
    for (int i = 0; i < state.range(0); ++i) {
        kv::GameObject* o = engine.createObject("o");
        // Odd indices get an eased straight move, even ones a path: 100 objects split 50 and 50. A
        // 1e6 s tween would need 60 million of these frames to complete.
        if (i % 2)
            tweens.moveLocal(*o, {1, 2, 3}, 1e6f).setEase(kv::Ease::InOutSine);
        else
            tweens.moveLocalPath(*o, path, 1e6f);
    }
    for (auto _ : state) engine.runFrame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The zero run gives the baseline: a frame with tweens installed but none created.
BENCHMARK(BM_TweenFrame)->Arg(0)->Arg(100)->Arg(1000);

void BM_AnimatorFrame(benchmark::State& state) {
    kv::log::setConsoleEnabled(false);
    kv::Engine engine;
    kv::installAnimators(engine);
    auto controller = std::make_shared<kv::AnimatorController>();
    controller->addState("Run", 0.8f, true).addState("Jump", 1.0f).addTrigger("Jump").addFloat("Blend");
    controller->onTrigger("Run", "Jump", "Jump").afterExit("Jump", "Run");
    std::vector<kv::Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        auto* a = engine.createObject("a")->addComponent<kv::Animator>();
        a->setController(controller);
        animators.push_back(a);
    }
    int frame = 0;
    for (auto _ : state) {
        // The count is raised before the test, so triggers first fire on frame 30, then every half
        // second of engine time. Setting them is part of the measured time.
        if (++frame % 30 == 0)
            for (auto* a : animators) a->setTrigger("Jump");
        engine.runFrame(1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorFrame)->Arg(100);

void BM_ParticleFrame(benchmark::State& state) {
    kv::log::setConsoleEnabled(false);
    kv::Engine engine;
    kv::installParticles(engine);
    for (int i = 0; i < 20; ++i) {
        auto* e = engine.createObject("fx")->addComponent<kv::ParticleEffect>();
        e->looping = true;
        e->capacity = 64;
        // 120 a second living 0.5 s gives about 60 live particles, under the capacity of 64. The
        // items figure relies on that 60: 20 effects make 1200 a frame.
        e->rate = 120.0f;
        e->lifetime = 0.5f;
        e->gravity = 9.8f;
        e->play();
    }
    for (auto _ : state) engine.runFrame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * 20 * 60);
}
BENCHMARK(BM_ParticleFrame);

void BM_AudioFrame(benchmark::State& state) {
    kv::log::setConsoleEnabled(false);
    kv::Engine engine;
    kv::installAudio(engine, true);
    // As one channel, 4410 samples at 44100 Hz last 0.1 s, or six frames, so restarts recur
    // throughout the timed loop.
    std::vector<float> samples(4410, 0.1f);
    auto clip = kv::AudioClip::fromFloat("step", samples, 44100);
    std::vector<kv::AudioSource*> sources;
    for (int i = 0; i < 50; ++i) sources.push_back(engine.createObject("s")->addComponent<kv::AudioSource>());
    for (auto _ : state) {
        for (auto* s : sources)
            if (!s->isPlaying()) s->playOneShot(clip);
        engine.runFrame(1.0 / 60.0);
    }
}
BENCHMARK(BM_AudioFrame);

}  // namespace

BENCHMARK_MAIN();
