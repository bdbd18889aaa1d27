// What the first-run tutorial has shown, kept under "TutorialShown": one bit per gesture.
#pragma once

#include "goals/goal_keys.h"
#include "platform/prefs/prefs_store.h"

namespace goals {

// The settings' button: the next run teaches every gesture again.
inline void replayTutorial(kv::PrefsStore& store) {
    store.setInt(keys::kTutorialShown, 0);
}

}  // namespace goals
