// A damaged negative total shows as an empty wallet rather than a debt.
#include "menus/WalletLabel.h"

#include <algorithm>

#include "platform/ui/text.h"
#include "progress/wallet.h"

void WalletLabel::Update() {
    if (kv::Text* text = label.get()) text->setNumber(std::max(0, progress::Wallet::of(engine()).balance()));
}
