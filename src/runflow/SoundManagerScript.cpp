// Background music of the run.
#include "runflow/SoundManagerScript.h"

#include "platform/audio/audio_source.h"
#include "platform/prefs/prefs_store.h"

void SoundManagerScript::Start() {
    source = gameObject().getComponent<kv::AudioSource>();
    kv::AudioSource* audio = source.get();
    if (!audio) return;
    audio->setLoop(true);
    audio->setClip(backgroundmusic);
    audio->play();
    // Muted, not stopped: switching music on later is heard at once, mid-track.
    audio->setMute(kv::PrefsStore::of(engine()).getInt(preferencestring.music, 1) != 1);
}
