/*
 * Writes gameid to the log, then overwrites the stored "GameId".
 */
#include "ads/GameId.h"

#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"

void GameId::Awake() {
    kv::log::info(gameid);
    kv::PrefsStore::of(engine()).setString("GameId", gameid);
}
