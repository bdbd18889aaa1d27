// ReviveHud: what the revive needs of the run's HUD. The HUD component implements it (as a second
// base next to kv::Component) so the power-up manager can reach it without linking the HUD's folder.
#pragma once

class ReviveHud {
  public:
    // The revive-offer latch back to 0, so that a later hit offers the revive again.
    virtual void clearReviveLatch() = 0;
    // Hides the revive panel and the dimming layer behind it.
    virtual void hideRevivePanel() = 0;

  protected:
    ~ReviveHud() = default;
};
