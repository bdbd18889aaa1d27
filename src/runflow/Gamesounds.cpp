// One-shot game sounds on one source.
#include "runflow/Gamesounds.h"

#include "platform/audio/audio_source.h"
#include "platform/prefs/prefs_store.h"

void Gamesounds::Start() {
    source = gameObject().getComponent<kv::AudioSource>();
    kv::AudioSource* audio = source.get();
    if (!audio) return;
    // Any stored value but 1 counts as off, so a value the game never writes silences too.
    audio->setMute(kv::PrefsStore::of(engine()).getInt(preferenceString.sound, 1) != 1);
}

void Gamesounds::playOnce(const kv::AudioClipRef& clip) {
    kv::AudioSource* audio = source.get();
    if (!audio) return;
    audio->setLoop(false);
    audio->playOneShot(clip);
}

void Gamesounds::CoinCollectSoundPlay() {
    playOnce(coincollectsound);
}

void Gamesounds::LevelUpSoundPlay() {
    playOnce(LevelUp);
}

void Gamesounds::playerhitsoundPlay() {
    kv::AudioSource* audio = source.get();
    if (!audio) return;
    audio->setLoop(false);
    // Never set back: the coins after a revive ring higher and quieter, as players know them.
    audio->setPitch(1.5f);
    audio->setVolume(0.5f);
    audio->playOneShot(hitsound);
}
