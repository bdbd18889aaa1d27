// PickupSounds: the run's one-shot sounds as the pickups need them. The sound component of the run
// flow implements it; the scene builder hands it to the pickups as a kv::Link.
#pragma once

class PickupSounds {
  public:
    virtual void CoinCollectSoundPlay() = 0;
    virtual void playerhitsoundPlay() = 0;

  protected:
    ~PickupSounds() = default;
};
