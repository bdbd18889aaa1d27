// The Showcase's widget panel: every kind of widget the game draws, laid out to look at and test against.
#pragma once

namespace kv {
class Scene;
}

namespace scenes {
void addShowcaseWidgets(kv::Scene& scene);
}
